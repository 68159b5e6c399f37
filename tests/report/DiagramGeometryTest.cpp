// The moment and shear diagrams as data (scales, curves, support symbols)
// for beams read back from an input sheet, and as the pictures drawn from
// them.
#include "SheetBeams.h"

#include "calc/Design.h"
#include "calc/InputSheet.h"
#include "calc/Solver.h"
#include "calc/SpanForces.h"
#include "report/DiagramGeometry.h"
#include "report/DiagramWindow.h"

#include <QFontMetricsF>

#include <gtest/gtest.h>

#include <cmath>

using namespace velbo;
using namespace velbo::test;

namespace {

const QColor Axis(0, 0, 0);

BeamModel throughSheet(const BeamModel &model)
{
    InputSheet sheet;
    writeToSheet(sheet, model);
    return sheet.readBack();
}

UserPicture drawn(const BeamDiagram &diagram)
{
    UserPicture picture(DiagramWindow::pictureSize());
    drawDiagram(picture, diagram, Axis);
    return picture;
}

// Rows of the image holding a pixel of the curve's colour.
QList<int> curveRows(const QImage &image)
{
    QList<int> rows;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (image.pixelColor(x, y) == DiagramCurveColor) {
                rows << y;
                break;
            }
        }
    }
    return rows;
}

::testing::AssertionResult contains(const QPolygonF &curve, const QList<QPointF> &run)
{
    for (qsizetype i = 0; i + run.size() <= curve.size(); ++i) {
        bool all = true;
        for (qsizetype j = 0; j < run.size() && all; ++j)
            all = std::abs(curve[i + j].x() - run[j].x()) < 1e-9
                  && std::abs(curve[i + j].y() - run[j].y()) < 1e-9;
        if (all)
            return ::testing::AssertionSuccess();
    }
    auto failure = ::testing::AssertionFailure() << "the curve holds no run";
    for (const QPointF &p : run)
        failure << " (" << p.x() << ", " << p.y() << ")";
    return failure;
}

// --- scales --------------------------------------------------------------------------

struct ScaleCase
{
    const char *name;
    BeamModel beam;
    double width;
    double momentRange, momentTop;  // the range of the scale rule; the top edge shown
    double shearRange, shearTop;
};

void PrintTo(const ScaleCase &c, std::ostream *os) { *os << c.name; }

class DiagramScale : public ::testing::TestWithParam<ScaleCase> {};

TEST_P(DiagramScale, FollowsTheRangeRuleAndWidensOnlyWhereTheCurveWouldNotFit)
{
    const ScaleCase &c = GetParam();
    const BeamModel beam = throughSheet(c.beam);
    const BeamDiagram moment = momentDiagram(beam);
    const BeamDiagram shear = shearDiagram(beam);
    for (const BeamDiagram *d : {&moment, &shear}) {
        EXPECT_DOUBLE_EQ(d->scale.left, 0);
        EXPECT_NEAR(d->scale.width, c.width, 1e-12);
        // The axis y = 0 is always across the middle.
        EXPECT_DOUBLE_EQ(d->scale.height, -2 * d->scale.top);
        // Whatever the scale, the curve stays inside the picture with room
        // to spare.
        for (const QPointF &p : d->curve)
            EXPECT_LE(std::abs(p.y()) * 1.05, d->scale.top * (1 + 1e-12)) << p.y();
    }
    EXPECT_NEAR(moment.range, c.momentRange, 0.005);
    EXPECT_NEAR(moment.scale.top, c.momentTop, 0.005);
    EXPECT_NEAR(shear.range, c.shearRange, 0.005);
    EXPECT_NEAR(shear.scale.top, c.shearTop, 0.005);
}

INSTANTIATE_TEST_SUITE_P(Beams, DiagramScale, ::testing::Values(
    ScaleCase{"TwoSpansLoaded", beam({5, 5}, {10, 10}), 12, 47.17, 35.38, 94.34, 70.75},
    // RM = Mmax = 45 would show only ±33.75 of a parabola reaching -45: the
    // moment range is widened to 45 × 1.05 / 0.75 = 63; the shear fits.
    ScaleCase{"OneSpanWidened", beam({6}, {10}), 8, 45, 47.25, 45.28, 33.96},
    ScaleCase{"MomentAtMiddleNode", beam({5, 5}, {0, 0}, {0, 10, 0}), 12, 7.55, 5.66, 3.02, 2.26},
    ScaleCase{"UpwardLoads", beam({5, 5}, {-10, -10}), 12, 47.17, 35.38, 94.34, 70.75},
    // Nothing to show: the range is 0 and the picture keeps the axis across
    // its middle, ±0.75.
    ScaleCase{"NoLoads", beam({4, 6}, {0, 0}), 12, 0, 0.75, 0, 0.75},
    ScaleCase{"NoSpans", beam({}, {}), 2, 0, 0.75, 0, 0.75}),
    [](const auto &info) { return std::string(info.param.name); });

// --- curves and supports ----------------------------------------------------------

TEST(DiagramCurve, TwoLoadedSpansDipBelowTheAxisAndRiseOverTheMiddleSupport)
{
    const BeamModel beam = throughSheet(test::beam({5, 5}, {10, 10}));
    const BeamDiagram moment = momentDiagram(beam);
    ASSERT_EQ(moment.curve.size(), 2 + 2 * 21);
    EXPECT_EQ(moment.curve.front(), QPointF(1, 0));
    EXPECT_TRUE(contains(moment.curve, {{1, 0}, {1, 0}, {1.25, -4.375}}));
    // Sagging, drawn below the axis: M = 17.5 at x = 1.75 and 2.0 of span 1.
    EXPECT_TRUE(contains(moment.curve, {{2.75, -17.5}, {3.0, -17.5}}));
    // Hogging over the middle support, the same value ending span 1 and
    // starting span 2; the mirror image over span 2.
    EXPECT_TRUE(contains(moment.curve, {{6, 31.25}, {6, 31.25}, {6.25, 23.75}}));
    EXPECT_TRUE(contains(moment.curve, {{9.0, -17.5}, {9.25, -17.5}}));
    EXPECT_TRUE(contains(moment.curve, {{11, 0}, {11, 0}}));
    EXPECT_EQ(moment.axis, QLineF(1, 0, 11, 0));

    ASSERT_EQ(moment.supports.size(), 3);
    const double xs[] = {1, 6, 11};
    for (int k = 0; k < 3; ++k) {
        const QPolygonF &t = moment.supports[k];
        ASSERT_EQ(t.size(), 4);
        EXPECT_EQ(t[0], QPointF(xs[k], 0));
        EXPECT_EQ(t[3], t[0]);
        EXPECT_NEAR(t[1].x(), xs[k] - 0.2, 1e-12);
        EXPECT_NEAR(t[2].x(), xs[k] + 0.2, 1e-12);
        EXPECT_NEAR(t[1].y(), -1.887, 0.0005);
        EXPECT_EQ(t[2].y(), t[1].y());
    }

    const BeamDiagram shear = shearDiagram(beam);
    const QList<QPointF> expected = {{1, 0}, {1, 18.75}, {6, -31.25}, {6, 31.25}, {11, -18.75}, {11, 0}};
    ASSERT_EQ(shear.curve.size(), expected.size());
    EXPECT_TRUE(contains(shear.curve, expected));
    EXPECT_NEAR(shear.supports[1][1].y(), -94.34 / 25, 0.0005);
}

struct CurveCase
{
    const char *name;
    BeamModel beam;
    QList<QPointF> momentRun;   // consecutive points of the moment curve
};

void PrintTo(const CurveCase &c, std::ostream *os) { *os << c.name; }

class DiagramCurveRun : public ::testing::TestWithParam<CurveCase> {};

TEST_P(DiagramCurveRun, HoldsTheConsecutivePoints)
{
    const CurveCase &c = GetParam();
    EXPECT_TRUE(contains(momentDiagram(throughSheet(c.beam)).curve, c.momentRun));
}

INSTANTIATE_TEST_SUITE_P(Beams, DiagramCurveRun, ::testing::Values(
    // M_B = -5 of span 1 to M_A = +5 of span 2: a step down at x = 6.
    CurveCase{"StepAtAnAppliedMoment", beam({5, 5}, {0, 0}, {0, 10, 0}), {{5.75, 4.75}, {6, 5}, {6, -5}, {6.25, -4.75}}},
    CurveCase{"UpwardLoadsMirror", beam({5, 5}, {-10, -10}), {{2.75, 17.5}, {3.0, 17.5}}},
    CurveCase{"UpwardLoadsHogBelow", beam({5, 5}, {-10, -10}), {{6, -31.25}, {6, -31.25}}},
    // Lengths at full precision: 21 points of a 5.127 m span, not of 5.13.
    CurveCase{"FullPrecisionLength", beam({5.127}, {10}), {{1 + 5.127 * 19 / 20, -10 * (5.127 * 19 / 20) * (5.127 / 20) / 2}, {1 + 5.127, 0}, {1 + 5.127, 0}}}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(DiagramCurve, NoSpansGiveNoDiagram)
{
    const BeamDiagram d = momentDiagram(throughSheet(beam({}, {})));
    EXPECT_TRUE(d.curve.isEmpty());
    EXPECT_TRUE(d.supports.isEmpty());
    const UserPicture picture = drawn(d);
    QImage blank(picture.size(), picture.image().format());
    blank.fill(Qt::white);
    EXPECT_EQ(picture.image(), blank);
}

// --- pictures -------------------------------------------------------------------------

TEST(DiagramPicture, OneSpanParabolaFitsInsideThePicture)
{
    const UserPicture picture = drawn(momentDiagram(throughSheet(beam({6}, {10}))));
    const QList<int> rows = curveRows(picture.image());
    ASSERT_FALSE(rows.isEmpty());
    const int axisRow = picture.size().height() / 2;
    // The parabola hangs below the axis and stops short of the bottom edge.
    EXPECT_GT(rows.last(), axisRow + 90);
    EXPECT_LT(rows.last(), picture.size().height() - 3);
}

// Every label stands wholly inside its picture: the largest deflection's
// under the lowest point of the curve, a mark near the right end's to the
// left of its mark.
TEST(DiagramPicture, EveryLabelIsInsideThePicture)
{
    const BeamModel beams[] = {beam({5, 6, 4}, {10, 12, 8}, {0, 15, 0, 0}), beam({6}, {10}),
                               beam({4, 8, 0.5}, {10, 30, 10})};
    for (const BeamModel &b : beams) {
        const BeamResults results = solve(b);
        const DesignResults values = design(b, results);
        for (const BeamDiagram &d : {momentDiagram(b, results, values), shearDiagram(b, results, values),
                                     deflectionDiagram(b, results, values, QLocale::c())}) {
            const UserPicture picture = drawn(d);
            const QRectF inside(QPointF(0, 0), QSizeF(picture.size()));
            int labels = 0;
            for (const LineDrawing::Item &item : picture.drawing().items()) {
                const auto *label = std::get_if<LineDrawing::Label>(&item);
                if (!label)
                    continue;
                ++labels;
                const QFontMetricsF metrics(label->font);
                const QRectF box(label->baseline.x(), label->baseline.y() - metrics.ascent(),
                                 metrics.horizontalAdvance(label->text), metrics.height());
                EXPECT_TRUE(inside.contains(box)) << label->text.toStdString() << " at " << box.x() << ", "
                                                  << box.y() << " size " << box.width() << " x " << box.height();
            }
            EXPECT_GE(labels, 1); // the legend, or the deflections
        }
    }
}

TEST(DiagramPicture, AnUnloadedBeamLiesOnTheAxisAcrossTheMiddle)
{
    for (const BeamDiagram &d : {momentDiagram(throughSheet(beam({4, 6}, {0, 0}))),
                                 shearDiagram(throughSheet(beam({4, 6}, {0, 0})))}) {
        const UserPicture picture = drawn(d);
        const QImage &image = picture.image();
        const int middle = image.height() / 2;
        const int from = qRound(picture.toPixels(QPointF(1.5, 0)).x());
        const int to = qRound(picture.toPixels(QPointF(10.5, 0)).x());
        for (int x = from; x <= to; ++x)
            EXPECT_EQ(image.pixelColor(x, middle), Axis) << x;
        for (int x = 0; x < image.width(); ++x)
            EXPECT_EQ(image.pixel(x, 0), qRgb(255, 255, 255)) << x;
        // The supports keep their size: each triangle reaches below the axis.
        const QPointF foot = picture.toPixels(d.supports[1][1]);
        EXPECT_GT(foot.y() - middle, 4);
    }
}

TEST(DiagramPicture, ModulusAndUnitSystemChangeNothing)
{
    BeamModel reference = beam({5, 6.5, 4}, {10, 14, 8}, {0, 3, -2, 1});
    BeamModel stiffer = reference;
    stiffer.modulus = 31000;
    BeamModel technical = reference;
    technical.unitSystem = UnitSystem::Technical;
    technical.modulus = 250000;

    const BeamModel a = throughSheet(reference);
    for (const BeamModel &other : {throughSheet(stiffer), throughSheet(technical)}) {
        const BeamDiagram m1 = momentDiagram(a), m2 = momentDiagram(other);
        const BeamDiagram v1 = shearDiagram(a), v2 = shearDiagram(other);
        ASSERT_EQ(m1.curve.size(), m2.curve.size());
        for (qsizetype i = 0; i < m1.curve.size(); ++i)
            EXPECT_NEAR(m1.curve[i].y(), m2.curve[i].y(), 1e-9);
        EXPECT_NEAR(m1.scale.top, m2.scale.top, 1e-9);
        EXPECT_NEAR(v1.scale.top, v2.scale.top, 1e-9);
        EXPECT_EQ(drawn(m1).image(), drawn(m2).image());
        EXPECT_EQ(drawn(v1).image(), drawn(v2).image());
    }
}

TEST(DiagramPicture, DrawingAnotherBeamLeavesNothingOfTheFirst)
{
    const BeamDiagram first = momentDiagram(throughSheet(beam({6}, {10})));
    const BeamDiagram second = momentDiagram(throughSheet(beam({3, 3, 3}, {-4, 0, 7}, {2, 0, 0, 0})));
    UserPicture picture(DiagramWindow::pictureSize());
    drawDiagram(picture, first, Axis);
    drawDiagram(picture, second, Axis);
    EXPECT_EQ(picture.image(), drawn(second).image());
    EXPECT_NE(picture.image(), drawn(first).image());
}

} // namespace

namespace {

// A left cantilever, a fixed right end and two point loads: the moment curve
// passes through each load's place with its kink, the shear stands upright
// there by the load, the cantilever is drawn before the first support and
// the fixed end as a wall.
TEST(DiagramCurve, CantileverFixedEndAndPointLoadsShowTheirKinksAndJumps)
{
    BeamModel m;
    m.spanCount = 2;
    m.modulus = 25000;
    m.unitSystem = UnitSystem::International;
    for (double L : {5.0, 6.0}) {
        SpanEntry s{0, L, 30, 50, 0, 0, 10};
        m.spans << s;
    }
    m.spans[0].loads << SpanLoad{SpanLoad::Point, LoadCategory::G1, 30, 2, 0};
    m.spans[1].loads << SpanLoad{SpanLoad::Point, LoadCategory::Q, 20, 4.5, 0};
    m.restraints[RightEnd] = EndRestraint::Fixed;
    m.cantilevers[LeftEnd].length = 1.5;
    m.cantilevers[LeftEnd].webWidth = 30;
    m.cantilevers[LeftEnd].totalHeight = 50;
    m.cantilevers[LeftEnd].load = 6;
    m.cantilevers[LeftEnd].tipLoad = 5;
    const BeamResults r = solve(m);
    ASSERT_TRUE(r.warnings.isEmpty());

    const BeamDiagram moment = momentDiagram(m, r);
    EXPECT_DOUBLE_EQ(moment.totalLength, 12.5);
    auto pointAt = [](const QPolygonF &curve, double x) {
        QList<double> ys;
        for (const QPointF &p : curve)
            if (std::abs(p.x() - x) < 1e-12)
                ys << p.y();
        return ys;
    };
    // The first support stands 1.5 m in; the cantilever's tip at the beam's start.
    EXPECT_EQ(pointAt(moment.curve, 1 + 1.5).value(0), -r.spans[0].momentLeft);
    EXPECT_NEAR(pointAt(moment.curve, 1 + 1.5 + 2).value(0), -momentAt(m.spans[0], r.spans[0], 2), 1e-12);
    EXPECT_NEAR(r.spans[0].momentLeft, -(6 * 1.5 * 1.5 / 2 + 5 * 1.5), 1e-12);

    const BeamDiagram shear = shearDiagram(m, r);
    const QList<double> jump = pointAt(shear.curve, 1 + 1.5 + 5 + 4.5);
    ASSERT_EQ(jump.size(), 2);
    EXPECT_NEAR(jump[0] - jump[1], 20, 1e-9);

    ASSERT_EQ(moment.supports.size(), 3);
    EXPECT_GT(moment.supports.last().size(), 4); // the wall, with its hatching
    for (const QPointF &p : moment.supports.last())
        EXPECT_GE(p.x(), 1 + 12.5 - 1e-12); // hatched on the side away from the span
}

} // namespace
