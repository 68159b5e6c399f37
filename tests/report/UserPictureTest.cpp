// The drawing area with user coordinates: where points land in pixels, which
// scales are applied, lines from the pen's position, and the two layers.
#include "report/UserPicture.h"

#include <QColor>
#include <gtest/gtest.h>

using namespace velbo;

namespace {

const QColor Red(255, 0, 0);
const QColor Blue(0, 0, 255);
const QRgb White = qRgb(255, 255, 255);

struct ScaleCase
{
    const char *name;
    UserScale applied;
    UserScale kept;     // what the picture holds afterwards
    QPointF user;
    QPointF pixels;     // in a 200 x 100 picture
};

void PrintTo(const ScaleCase &c, std::ostream *os) { *os << c.name; }

class PictureScale : public ::testing::TestWithParam<ScaleCase> {};

TEST_P(PictureScale, MapsUserPointsOntoPixelsAndSkipsExtentsOfZero)
{
    const ScaleCase &c = GetParam();
    UserPicture picture(QSize(200, 100));
    picture.setScale(UserScale{0, 0, 20, 10});
    picture.setScale(c.applied);
    EXPECT_EQ(picture.scale(), c.kept);
    const QPointF p = picture.toPixels(c.user);
    EXPECT_NEAR(p.x(), c.pixels.x(), 1e-9);
    EXPECT_NEAR(p.y(), c.pixels.y(), 1e-9);
}

INSTANTIATE_TEST_SUITE_P(Cases, PictureScale, ::testing::Values(
    ScaleCase{"DownwardY", {0, 0, 20, 10}, {0, 0, 20, 10}, {5, 2.5}, {50, 25}},
    // y up: the top edge is +7.5, the bottom edge -7.5.
    ScaleCase{"UpwardY", {0, 7.5, 40, -15}, {0, 7.5, 40, -15}, {10, -7.5}, {50, 100}},
    ScaleCase{"ShiftedOrigin", {-2, 3, 4, -6}, {-2, 3, 4, -6}, {0, 0}, {100, 50}},
    // A width or height of 0 is never applied; left and top are.
    ScaleCase{"ZeroWidthKept", {1, 7.5, 0, -15}, {1, 7.5, 20, -15}, {11, 0}, {100, 50}},
    ScaleCase{"ZeroHeightKept", {0, 0, 40, 0}, {0, 0, 40, 10}, {10, 5}, {50, 50}},
    ScaleCase{"AllZero", {0, 0, 0, 0}, {0, 0, 20, 10}, {20, 10}, {200, 100}}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(UserPicture, DrawsFromThePensPositionAndLeavesItAtTheEnd)
{
    UserPicture picture(QSize(100, 50));
    picture.setScale(UserScale{0, 5, 10, -10}); // y up, axis across the middle
    picture.setPenColor(Red);
    picture.line(QPointF(1, 0), QPointF(4, 0));
    EXPECT_EQ(picture.currentPoint(), QPointF(4, 0));
    picture.setPenColor(Blue);
    picture.lineTo(QPolygonF{QPointF(4, 2), QPointF(8, 2)});
    EXPECT_EQ(picture.currentPoint(), QPointF(8, 2));

    const QImage &image = picture.image();
    EXPECT_EQ(image.pixelColor(25, 25), Red);  // on the first line, row 25 = y 0
    EXPECT_EQ(image.pixelColor(40, 20), Blue); // up from (4, 0) to (4, 2)
    EXPECT_EQ(image.pixelColor(60, 15), Blue); // along y 2
    EXPECT_EQ(image.pixel(60, 25), White);     // nothing drawn there
    EXPECT_EQ(image.pixel(5, 25), White);      // the first line starts at x 1
}

TEST(UserPicture, ClearingKeepsTheBackgroundAndRemovingItErasesAll)
{
    UserPicture picture(QSize(100, 50));
    picture.setScale(UserScale{0, 0, 100, 50});
    picture.setPenColor(Red);
    picture.line(QPointF(0, 10), QPointF(99, 10));
    picture.keepDrawingAsBackground();
    picture.setPenColor(Blue);
    picture.line(QPointF(0, 30), QPointF(99, 30));

    picture.clear();
    EXPECT_EQ(picture.image().pixelColor(50, 10), Red);
    EXPECT_EQ(picture.image().pixel(50, 30), White);
    EXPECT_EQ(picture.currentPoint(), QPointF(0, 0));

    picture.removeBackground();
    EXPECT_FALSE(picture.hasBackground());
    QImage blank(picture.size(), picture.image().format());
    blank.fill(White);
    EXPECT_EQ(picture.image(), blank);
}

} // namespace
