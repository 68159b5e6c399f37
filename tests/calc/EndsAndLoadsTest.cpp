// Fixed ends, end cantilevers, point and partial loads against the closed
// forms of textbook beams.
#include "calc/SpanForces.h"
#include "calc/Solver.h"

#include <gtest/gtest.h>

using namespace velbo;

namespace {

SpanEntry span(double length, double load = 0, const QList<SpanLoad> &loads = {})
{
    SpanEntry s{0, length, 30, 50, 0, 0, load};
    s.loads = loads;
    return s;
}

SpanLoad point(double a, double value, LoadCategory c = LoadCategory::G1)
{
    return {SpanLoad::Point, c, value, a, 0};
}

SpanLoad partial(double a, double b, double value, LoadCategory c = LoadCategory::G1)
{
    return {SpanLoad::Partial, c, value, a, b};
}

BeamModel beam(const QList<SpanEntry> &spans)
{
    BeamModel m;
    m.spanCount = int(spans.size());
    m.modulus = 25000;
    m.unitSystem = UnitSystem::International;
    m.spans = spans;
    return m;
}

Cantilever cantilever(double length, double load, double tip = 0)
{
    Cantilever c;
    c.length = length;
    c.webWidth = 30;
    c.totalHeight = 50;
    c.load = load;
    c.tipLoad = tip;
    return c;
}

constexpr double L = 6, q = 10, P = 40;

TEST(EndsAndLoads, ClosedFormsOfSingleSpans)
{
    struct Case
    {
        const char *name;
        BeamModel model;
        double left, middle, right; // moments at x = 0, L/2, L
    };
    BeamModel fixedFixed = beam({span(L, q)});
    fixedFixed.restraints = {EndRestraint::Fixed, EndRestraint::Fixed};
    BeamModel propped = beam({span(L, q)});
    propped.restraints[LeftEnd] = EndRestraint::Fixed;
    BeamModel pointFixed = beam({span(L, 0, {point(L / 2, P)})});
    pointFixed.restraints = {EndRestraint::Fixed, EndRestraint::Fixed};
    BeamModel pointSimple = beam({span(L, 0, {point(L / 2, P)})});
    BeamModel partialFixed = beam({span(L, 0, {partial(0, L, q)})});
    partialFixed.restraints = {EndRestraint::Fixed, EndRestraint::Fixed};
    const Case cases[] = {
        {"fixed-fixed under q", fixedFixed, -q * L * L / 12, q * L * L / 24, -q * L * L / 12},
        {"propped cantilever under q", propped, -q * L * L / 8, q * L * L / 16, 0},
        {"fixed-fixed, P at mid-span", pointFixed, -P * L / 8, P * L / 8, -P * L / 8},
        {"simply supported, P at mid-span", pointSimple, 0, P * L / 4, 0},
        {"fixed-fixed, partial load over the span", partialFixed, -q * L * L / 12, q * L * L / 24, -q * L * L / 12},
    };
    for (const Case &c : cases) {
        const BeamResults r = solve(c.model);
        ASSERT_TRUE(r.warnings.isEmpty()) << c.name << ": " << r.warnings.join(u"; "_qs).toStdString();
        const SpanEntry &s = c.model.spans[0];
        const double scale = q * L * L;
        EXPECT_NEAR(r.spans[0].momentLeft, c.left, 1e-12 * scale) << c.name;
        EXPECT_NEAR(momentAt(s, r.spans[0], L / 2), c.middle, 1e-12 * scale) << c.name;
        EXPECT_NEAR(r.spans[0].momentRight, c.right, 1e-12 * scale) << c.name;
        for (BeamEnd end : {LeftEnd, RightEnd})
            if (c.model.restraints[end] == EndRestraint::Fixed)
                EXPECT_EQ(r.rotation[end == LeftEnd ? 0 : 1], 0.0) << c.name;
    }
}

// A point load makes the shear jump: just left of it and just right of it
// differ by the load, and a load on a station is listed just left of it.
TEST(EndsAndLoads, ShearJumpsAtAPointLoad)
{
    const double a = 2.4; // station 2 of a 6 m span
    const BeamModel m = beam({span(L, 0, {point(a, P)})});
    const BeamResults r = solve(m);
    const SpanEntry &s = m.spans[0];
    const double b = L - a;
    EXPECT_NEAR(r.spans[0].shearLeft, P * b / L, 1e-12 * P);
    EXPECT_NEAR(shearAt(s, r.spans[0], a), P * b / L, 1e-12 * P);
    EXPECT_NEAR(shearAfter(s, r.spans[0], a), -P * a / L, 1e-12 * P);
    EXPECT_NEAR(r.spans[0].stationShear[2], P * b / L, 1e-12 * P);
    EXPECT_NEAR(r.spans[0].stationMoment[2], P * a * b / L, 1e-12 * P * L);
    EXPECT_NEAR(r.spans[0].stationShear[5], -P * a / L, 1e-12 * P);
}

// A partial load over the whole span is the uniform load; one over a part
// agrees with the same load cut into many point loads, in the limit.
TEST(EndsAndLoads, PartialLoadsAgreeWithUniformAndPointLoads)
{
    const BeamModel uniform = beam({span(5, q), span(L, q), span(4, q)});
    BeamModel partials = uniform;
    for (SpanEntry &s : partials.spans) {
        s.loads = {partial(0, s.length, q)};
        s.load = 0;
    }
    const BeamResults u = solve(uniform), p = solve(partials);
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < StationCount; ++j) {
            EXPECT_NEAR(p.spans[i].stationMoment[j], u.spans[i].stationMoment[j], 1e-12 * q * L * L);
            EXPECT_NEAR(p.spans[i].stationShear[j], u.spans[i].stationShear[j], 1e-12 * q * L);
        }

    const double from = 1.3, to = 4.1;
    const int pieces = 2000;
    const BeamModel part = beam({span(5, 0, {partial(from, to, q)}), span(L, 2)});
    QList<SpanLoad> points;
    for (int k = 0; k < pieces; ++k)
        points << point(from + (k + 0.5) * (to - from) / pieces, q * (to - from) / pieces);
    const BeamModel many = beam({span(5, 0, points), span(L, 2)});
    const BeamResults a = solve(part), b = solve(many);
    EXPECT_NEAR(a.rotation[1], b.rotation[1], 1e-6 * std::abs(a.rotation[1]));
    for (int j = 0; j < StationCount; ++j)
        EXPECT_NEAR(a.spans[0].stationMoment[j], b.spans[0].stationMoment[j], 1e-5 * q);
}

// A cantilever of length c under q on two equal spans: the end support
// carries -q.c^2/2, and by the three-moment equation the middle support
// +q.c^2/8; the tip load adds P.c.  Either end, mirrored.
TEST(EndsAndLoads, CantileverOnTwoSpans)
{
    const double c = 1.5, tip = 3;
    const double hogging = q * c * c / 2 + tip * c;
    for (BeamEnd end : {LeftEnd, RightEnd}) {
        BeamModel m = beam({span(L), span(L)});
        m.cantilevers[end] = cantilever(c, q, tip);
        const BeamResults r = solve(m);
        ASSERT_TRUE(r.warnings.isEmpty());
        ASSERT_TRUE(r.cantilevers[end].has_value());
        EXPECT_FALSE(r.cantilevers[1 - end].has_value());
        const SpanResults &k = *r.cantilevers[end];
        const double scale = q * L * L;
        if (end == LeftEnd) {
            EXPECT_NEAR(r.spans[0].momentLeft, -hogging, 1e-12 * scale);
            EXPECT_NEAR(r.spans[0].momentRight, hogging / 4, 1e-12 * scale);
            EXPECT_NEAR(k.momentRight, r.spans[0].momentLeft, 1e-12 * scale);
            EXPECT_EQ(k.momentLeft, 0.0);
            EXPECT_NEAR(k.stationShear[5], -(tip + q * c), 1e-12 * q * c);
        } else {
            EXPECT_NEAR(r.spans[1].momentRight, -hogging, 1e-12 * scale);
            EXPECT_NEAR(r.spans[0].momentRight, hogging / 4, 1e-12 * scale);
            EXPECT_NEAR(k.momentLeft, r.spans[1].momentRight, 1e-12 * scale);
            EXPECT_EQ(k.momentRight, 0.0);
            EXPECT_NEAR(k.shearLeft, tip + q * c, 1e-12 * q * c);
        }
        // Two fifths of the way from the tip.
        const double d = 0.4 * c;
        EXPECT_NEAR(k.stationMoment[end == LeftEnd ? 2 : 3], -(q * d * d / 2 + tip * d), 1e-12 * scale);
    }
}

TEST(EndsAndLoads, WarningsNameTheEndOrTheLoad)
{
    BeamModel m = beam({span(L, q, {point(7, P), partial(2, 1, q)})});
    m.restraints[RightEnd] = EndRestraint::Fixed;
    m.cantilevers[RightEnd] = cantilever(1, q);
    m.cantilevers[LeftEnd] = cantilever(-1, q);
    const QStringList w = solve(m).warnings;
    EXPECT_TRUE(w.contains(u"Estremo destro: incastro e sbalzo insieme"_qs)) << w.join(u"; "_qs).toStdString();
    EXPECT_TRUE(w.contains(u"Sbalzo sinistro: luce negativa"_qs));
    EXPECT_TRUE(w.contains(u"Campata 1: carico 1 fuori dalla campata"_qs));
    EXPECT_TRUE(w.contains(u"Campata 1: carico 2 fuori dalla campata"_qs));
}

} // namespace
