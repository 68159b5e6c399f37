// Bending resistance against hand computations: the textbook formulas of a
// rectangle with yielded steel, T sections with the block in the flange and
// in the web, two layers both yielded, bars still elastic in tension or in
// compression (a quadratic for x), hogging as sagging of the flipped web,
// and a worked example as printed in a design textbook.
#include "rc/ResistingMoment.h"

#include <gtest/gtest.h>
#include <cmath>
#include <limits>
#include <vector>

using namespace velbo;

namespace {

// The hand side works from fck and fyk alone.
constexpr double epsCu = 0.0035;
constexpr double es = 200000;
double fcdOf(double fck) { return 0.85 * fck / 1.5; }
double fydOf(double fyk) { return fyk / 1.15; }

Concrete concreteNamed(const char16_t *name)
{
    const std::optional<Concrete> c = concreteByName(QString::fromUtf16(name));
    EXPECT_TRUE(c.has_value());
    return c.value_or(Concrete{});
}

// Within a few units of the last place of the larger value.
void expectClose(double actual, double expected, const char *what)
{
    EXPECT_NEAR(actual, expected, 1e-12 * std::abs(expected)) << what;
}

// The positive root of a·x² + b·x + c with a > 0, c < 0.
double positiveRoot(double a, double b, double c)
{
    return (-b + std::sqrt(b * b - 4 * a * c)) / (2 * a);
}

// ---- rectangles with yielded tension steel ------------------------------------------

struct RectangleCase
{
    double b, h, d;
    const char16_t *concrete;
    double fck;
    double mEdKnm;
};

class RectangleAsForMoment : public ::testing::TestWithParam<RectangleCase>
{};

// As for MEd by μ = M/(b·d²·fcd), ω = 1 − √(1 − 2μ), As = ω·b·d·fcd/fyd; the
// section so reinforced resists MEd exactly, with x = ω·d/0.8.
TEST_P(RectangleAsForMoment, ResistsTheMomentItWasDesignedFor)
{
    const RectangleCase c = GetParam();
    const double fcd = fcdOf(c.fck), fyd = fydOf(450);
    const double m = c.mEdKnm * 1e6;
    const double mu = m / (c.b * c.d * c.d * fcd);
    const double omega = 1 - std::sqrt(1 - 2 * mu);
    const double as = omega * c.b * c.d * fcd / fyd;
    const double x = omega * c.d / 0.8;
    const double epsS = epsCu * (c.d - x) / x;
    ASSERT_GT(epsS, fyd / es) << "the case must have yielded steel";

    const Concrete concrete = concreteNamed(c.concrete);
    const BarLayer bars[] = {{as, c.d}};
    const MomentResistance sag = sagResistance(rectangle(c.b, c.h), bars, concrete, Steel{});
    expectClose(sag.moment, m, "moment");
    expectClose(sag.neutralAxis, x, "x");
    expectClose(sag.strainTension, epsS, "steel strain");

    // Hogging: the same bars near the top face, the bottom compressed.
    const BarLayer top[] = {{as, c.h - c.d}};
    const MomentResistance hog = hogResistance(rectangle(c.b, c.h), top, concrete, Steel{});
    expectClose(hog.moment, -m, "hogging moment");
    expectClose(hog.neutralAxis, x, "hogging x");
}

INSTANTIATE_TEST_SUITE_P(Rc, RectangleAsForMoment,
                         ::testing::Values(RectangleCase{300, 500, 460, u"C25/30", 25, 150},
                                           RectangleCase{250, 400, 360, u"C20/25", 20, 60},
                                           RectangleCase{400, 700, 650, u"C40/50", 40, 600},
                                           RectangleCase{1000, 250, 220, u"C30/37", 30, 40},
                                           RectangleCase{300, 600, 560, u"C50/60", 50, 300},
                                           RectangleCase{200, 300, 270, u"C28/35", 28, 2}));

// A design textbook's worked example (UK Eurocode 2 practice: αcc = 0.85,
// rectangular block 0.8·x, fyd taken as 0.87·fyk): b = 260, d = 440,
// fck = 25, fyk = 500, MEd = 185 kNm gives K = 0.147, z = 373 mm and
// As = 1140 mm² as printed.  Reinforced with those 1140 mm² the section
// resists the 185 kNm within the printed rounding (z to the mm, 0.87 for
// 1/1.15).  The overall depth does not enter: 500 is taken.
TEST(ResistingMoment, PrintedWorkedExample)
{
    const BarLayer bars[] = {{1140, 440}};
    const MomentResistance r = sagResistance(rectangle(260, 500), bars, concreteNamed(u"C25/30"), Steel{500});
    EXPECT_NEAR(r.moment / 1e6, 185, 0.005 * 185);
    // The book's lever arm z = d − 0.4·x, and x/d within its 0.45 limit.
    EXPECT_NEAR(440 - 0.4 * r.neutralAxis, 373, 1.0);
    EXPECT_LT(r.neutralAxis / 440, 0.45);
}

// ---- T sections -------------------------------------------------------------------

// A block within the flange sees nothing of the web: the T resists what the
// rectangle as wide as the flange resists, As·fyd·(d − 0.4·x).
TEST(ResistingMoment, TWithBlockInFlangeIsTheFlangeWideRectangle)
{
    const Section t{300, 600, 1200, 150};
    const double as = 1500, d = 550, fcd = fcdOf(25), fyd = fydOf(450);
    const double x = as * fyd / (0.8 * 1200 * fcd);
    ASSERT_LT(0.8 * x, 150.0);

    const BarLayer bars[] = {{as, d}};
    const Concrete c25 = concreteNamed(u"C25/30");
    const MomentResistance r = sagResistance(t, bars, c25, Steel{});
    expectClose(r.moment, as * fyd * (d - 0.4 * x), "moment");
    expectClose(r.neutralAxis, x, "x");
    const MomentResistance wide = sagResistance(rectangle(1200, 600), bars, c25, Steel{});
    expectClose(r.moment, wide.moment, "as the rectangle");
}

// A block deeper than the flange: the overhangs over hf, the web over 0.8·x.
TEST(ResistingMoment, TWithBlockInWeb)
{
    const double bw = 250, h = 500, bf = 600, hf = 80, as = 2500, d = 450;
    const double fcd = fcdOf(25), fyd = fydOf(450);
    const double overhangs = fcd * (bf - bw) * hf;
    const double x = (as * fyd - overhangs) / (0.8 * bw * fcd);
    ASSERT_GT(0.8 * x, hf);
    ASSERT_GT(epsCu * (d - x) / x, fyd / es);
    const double m = overhangs * (d - hf / 2) + fcd * bw * 0.8 * x * (d - 0.4 * x);

    const BarLayer bars[] = {{as, d}};
    const MomentResistance r = sagResistance(Section{bw, h, bf, hf}, bars, concreteNamed(u"C25/30"), Steel{});
    expectClose(r.moment, m, "moment");
    expectClose(r.neutralAxis, x, "x");
}

// ---- two layers, and steel below yield ---------------------------------------------

TEST(ResistingMoment, DoublyReinforcedBothYielded)
{
    const double b = 300, h = 500, as = 1800, d = 460, as2 = 600, d2 = 40;
    const double fcd = fcdOf(25), fyd = fydOf(450);
    const double x = (as - as2) * fyd / (0.8 * b * fcd);
    ASSERT_GT(epsCu * (x - d2) / x, fyd / es) << "compression steel yielded";
    ASSERT_GT(epsCu * (d - x) / x, fyd / es) << "tension steel yielded";
    const double m = 0.8 * b * x * fcd * (d - 0.4 * x) + as2 * fyd * (d - d2);

    const BarLayer bars[] = {{as2, d2}, {as, d}};
    const MomentResistance r = sagResistance(rectangle(b, h), bars, concreteNamed(u"C25/30"), Steel{});
    expectClose(r.moment, m, "moment");
    expectClose(r.neutralAxis, x, "x");
}

// Too much steel: it fails in the concrete before yielding.
// 0.8·b·fcd·x = As·Es·εcu·(d − x)/x, a quadratic in x.
TEST(ResistingMoment, OverReinforcedBelowYield)
{
    const double b = 300, h = 500, as = 5000, d = 450;
    const double fcd = fcdOf(25), fyd = fydOf(450);
    const double k = as * es * epsCu;
    const double x = positiveRoot(0.8 * b * fcd, k, -k * d);
    const double epsS = epsCu * (d - x) / x;
    ASSERT_LT(epsS, fyd / es);

    const BarLayer bars[] = {{as, d}};
    const MomentResistance r = sagResistance(rectangle(b, h), bars, concreteNamed(u"C25/30"), Steel{});
    expectClose(r.neutralAxis, x, "x");
    expectClose(r.moment, 0.8 * b * fcd * x * (d - 0.4 * x), "moment");
    expectClose(r.strainTension, epsS, "steel strain");
}

// ---- hogging ------------------------------------------------------------------------

// Under a hogging moment the flange is in tension: the T resists as its web
// turned upside down, bars mirrored, under a sagging moment.  Here the
// compressed bottom bars stay elastic: 0.8·b·fcd·x + As'·Es·εcu·(x − d')/x =
// As·fyd, a quadratic in x.
// Bars a hair from a face: the resistance tends to that of bars at the face,
// never to 0, whichever face they are at.
TEST(ResistingMoment, BarsAtAHairFromTheFaceResistAsAtTheFace)
{
    const Concrete c = concreteNamed(u"C25/30");
    const Section s = rectangle(300, 500);
    for (double hair : {1e-19, 1e-12, 1e-6}) {
        SCOPED_TRACE(hair);
        const BarLayer near[] = {{804, 500 - hair}, {226, hair}};
        const BarLayer at[] = {{804, 500}, {226, 0}};
        EXPECT_NEAR(sagResistance(s, near, c, Steel{}).moment, sagResistance(s, at, c, Steel{}).moment, 1);
        EXPECT_NEAR(hogResistance(s, near, c, Steel{}).moment, hogResistance(s, at, c, Steel{}).moment, 1);
        EXPECT_LT(hogResistance(s, near, c, Steel{}).moment, -0.9 * 226 * Steel{}.fyd() * 450);
    }
}

TEST(ResistingMoment, HoggingTIsTheFlippedWebSagging)
{
    const double bw = 300, h = 600, top = 1400, bottom = 800, cover = 45;
    const BarLayer layers[] = {{top, cover}, {bottom, h - cover}};
    const BarLayer mirrored[] = {{top, h - cover}, {bottom, cover}};
    const Concrete c25 = concreteNamed(u"C25/30");

    const MomentResistance hog = hogResistance(Section{bw, h, 1200, 150}, layers, c25, Steel{});
    const MomentResistance web = sagResistance(rectangle(bw, h), mirrored, c25, Steel{});
    EXPECT_DOUBLE_EQ(hog.moment, -web.moment);
    EXPECT_DOUBLE_EQ(hog.neutralAxis, web.neutralAxis);
    EXPECT_DOUBLE_EQ(hog.strainTension, web.strainTension);

    const double fcd = fcdOf(25), fyd = fydOf(450), d = h - cover, d2 = cover;
    const double k = bottom * es * epsCu;
    const double x = positiveRoot(0.8 * bw * fcd, k - top * fyd, -k * d2);
    const double sigma2 = es * epsCu * (x - d2) / x;
    ASSERT_LT(sigma2, fyd) << "compression steel elastic";
    ASSERT_GT(epsCu * (d - x) / x, fyd / es) << "tension steel yielded";
    expectClose(hog.neutralAxis, x, "x");
    expectClose(hog.moment, -(0.8 * bw * fcd * x * (d - 0.4 * x) + bottom * sigma2 * (d - d2)), "moment");
}

// ---- sections that resist nothing ---------------------------------------------------

struct NothingCase
{
    const char *why;
    Section section;
    std::vector<BarLayer> layers;
    bool hogging;
};

class ResistsNothing : public ::testing::TestWithParam<NothingCase>
{};

TEST_P(ResistsNothing, EveryFieldZero)
{
    const NothingCase c = GetParam();
    const Concrete c25 = concreteNamed(u"C25/30");
    const MomentResistance r = c.hogging ? hogResistance(c.section, c.layers, c25, Steel{})
                                         : sagResistance(c.section, c.layers, c25, Steel{});
    EXPECT_EQ(r.moment, 0) << c.why;
    EXPECT_FALSE(std::signbit(r.moment)) << c.why;
    EXPECT_EQ(r.neutralAxis, 0) << c.why;
    EXPECT_EQ(r.strainTension, 0) << c.why;
}

const double nan = std::numeric_limits<double>::quiet_NaN();

INSTANTIATE_TEST_SUITE_P(
    Rc, ResistsNothing,
    ::testing::Values(NothingCase{"no bars", rectangle(300, 500), {}, false},
                      NothingCase{"no bars, hogging", Section{300, 500, 900, 120}, {}, true},
                      NothingCase{"bars of no area", rectangle(300, 500), {{0, 460}}, false},
                      NothingCase{"bars only at the compressed bottom face", rectangle(300, 500), {{800, 500}}, true},
                      NothingCase{"a negative area", rectangle(300, 500), {{-800, 460}, {1600, 460}}, false},
                      NothingCase{"bars below the section", rectangle(300, 500), {{800, 520}}, false},
                      NothingCase{"no height", rectangle(300, 0), {{800, 0}}, false},
                      NothingCase{"height not a number", rectangle(300, nan), {{800, 460}}, false},
                      NothingCase{"flange deeper than the section", Section{300, 500, 900, 600}, {{800, 460}}, false}));

} // namespace
