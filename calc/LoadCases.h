// The load cases of a beam's design values, and what is made of them on one
// member: the effect of each case (applied moments, G1, G2, the Q of the
// span itself, of the spans to either side and of the cantilevers), the
// factors each is taken with, and the exact extremes of their envelope.
// Shared by the design values (calc/Design.h) and the envelope asked between
// stations (calc/EnvelopeQuery.h); not for use beyond the calculation.
#pragma once

#include "calc/BeamModel.h"
#include "calc/BeamResults.h"
#include "calc/DesignResults.h"
#include "calc/LoadSums.h"

#include <QList>
#include <array>
#include <memory>
#include <optional>
#include <vector>

namespace velbo::loadcases {

constexpr int LastStation = EnvelopeStationCount - 1;

// The stations of the envelopes.  Every fourth is one of BeamResults'
// stations and is computed as the solver computes it, j.L/5, so that the two
// agree to the last bit; the last is the support itself.
double stationAbscissa(int j, double length);


// Point and partial loads of one span: the list, for the sums that are made
// once (fixed-end moments, reactions), and the same sorted with the sums of
// their pieces, for everything asked at a place.
struct Loads
{
    QList<SpanLoad> list;
    LoadSums sums;
};

// The point and partial loads of a span that has any.
struct SpanLoadSets
{
    Loads all;                       // every one
    std::array<Loads, 3> byCategory; // the same by LoadCategory
    // Where a load begins or ends inside the span: the moment has a kink
    // there, and every polynomial piece of the envelope lies between two.
    std::vector<double> breaks;
};

// A span, or a cantilever, as the design values see it.  Most spans carry
// no point or partial load, and a long beam's spans are many: those that
// do keep them apart, so that the others stay small.
struct Span
{
    double length = 0;
    double stiffness = 0; // k = E'I/L, as the solver computed it; 0 for a cantilever
    double flexural = 0;  // E'I
    std::unique_ptr<const SpanLoadSets> loads;

    // The loads of one category, or all of them; null when there are none.
    const Loads *of(LoadCategory c) const
    {
        const Loads *category = loads ? &loads->byCategory[size_t(c)] : nullptr;
        return category && !category->list.isEmpty() ? category : nullptr;
    }
    const Loads *allLoads() const { return loads ? &loads->all : nullptr; }
    const std::vector<double> &breaks() const
    {
        static const std::vector<double> none;
        return loads ? loads->breaks : none;
    }
};


// Where the loads begin or end inside (0, length), in order.
void breaksOf(const LoadSums *loads, double length, std::vector<double> &out);

Span spanOf(double length, double stiffness, double flexural, const QList<SpanLoad> &loads);

// The members of a solved beam as the design values see them: span i at
// index i - 1 with its stiffness and E'I, and the cantilevers by BeamEnd.
struct Members
{
    std::vector<Span> spans;
    std::array<std::optional<Span>, 2> cantilevers;
};
Members membersOf(const BeamModel &beam, const BeamResults &results);

// The effect of one load case on one span, and the factors it is taken with.
// Moments: M(x) = m0 + v0.x - q.x^2/2 - (the point and partial loads of the
// case left of x, about x), with m1 = M(L) as the slope-deflection
// equations give it.  Deflection (downwards, metres), with xi = x/L:
//   w = xi.(1 - xi).(wa.(1 - xi) + wb.xi + wc.xi.(1 - xi)) + (point and partial loads),
// which vanishes at both supports; the bracket is its sign.  On a
// cantilever w is instead one quartic in xi, held by its coefficients.
// A case whose effect y is positive adds onPositive.y to the largest value
// and onNegative.y to the smallest; a negative effect the other way round.
// A load with an unfavourable factor g and a favourable one f has
// onPositive = max(g, f) and onNegative = min(g, f); the applied moments,
// which always act as typed, have 1 and 1.
struct Term
{
    double m0 = 0, m1 = 0, v0 = 0, q = 0;
    double wa = 0, wb = 0, wc = 0;
    double onPositive = 0, onNegative = 0;
    // The point and partial loads of this case, with what a span fixed at
    // both ends would carry under them alone: e0 + e1.x - (loads) is their
    // moment there.  `loads` is null when the case has none on the span.
    const LoadSums *loads = nullptr;
    double e0 = 0, e1 = 0, length = 0, flexural = 0;
    // A cantilever's deflection: sum of d[k].xi^k.
    bool quartic = false;
    std::array<double, 5> d{};

    double moment(double x, bool atEnd) const
    {
        if (atEnd)
            return m1;
        return loads ? m0 + v0 * x - q * (x * x) / 2 - loads->momentBefore(x) : m0 + v0 * x - q * (x * x) / 2;
    }
    double shear(double x) const
    {
        return loads ? v0 - q * x - loads->forceBefore(x) : v0 - q * x;
    }
    // Just right of x: a point load at x itself taken in.
    double shearAfter(double x) const
    {
        return loads ? v0 - q * x - loads->forceAfter(x) : v0 - q * x;
    }
    double shearAtEnd(double length) const
    {
        return loads ? v0 - q * length - loads->total() : v0 - q * length;
    }
    // The bracket of w as a polynomial in xi: c2.xi^2 + c1.xi + c0.
    double c2() const { return -wc; }
    double c1() const { return wb - wa + wc; }
    double c0() const { return wa; }
    double deflection(double xi) const
    {
        if (quartic)
            return (((d[4] * xi + d[3]) * xi + d[2]) * xi + d[1]) * xi + d[0];
        const double w = xi * (1 - xi) * ((c2() * xi + c1()) * xi + c0());
        return loads ? w + extraDeflection(xi * length) : w;
    }
    // E.I.w'' = -M for the loads of a span fixed at both ends.
    double extraDeflection(double x) const
    {
        return -(e0 * (x * x) / 2 + e1 * (x * x * x) / 6 - loads->secondIntegral(x)) / flexural;
    }
    // The moment as a quadratic in x on the piece of the span around x
    // (no load begins or ends inside it): coefficients of x^0, x^1, x^2.
    std::array<double, 3> momentPolynomial(double x) const
    {
        std::array<double, 3> c{m0, v0, -q / 2};
        if (loads) {
            const std::array<double, 3> &begun = loads->before(x).moment;
            for (size_t k = 0; k < 3; ++k)
                c[k] -= begun[k];
        }
        return c;
    }
    // The deflection as a quartic in xi on the piece around xi.
    std::array<double, 5> deflectionPolynomial(double xi) const
    {
        if (quartic)
            return d;
        std::array<double, 5> c{0, c0(), c1() - c0(), c2() - c1(), -c2()};
        if (loads) {
            std::array<double, 5> inX{0, 0, -e0 / 2, -e1 / 6, 0};
            const std::array<double, 5> &begun = loads->before(xi * length).integral;
            for (size_t k = 0; k < 5; ++k)
                inX[k] += begun[k];
            double power = 1;
            for (size_t k = 0; k < 5; ++k, power *= length)
                c[k] += inX[k] * power / flexural;
        }
        return c;
    }
    bool bends() const { return onPositive != onNegative; } // its sign changes the factor
    void weigh(double positive, double negative)
    {
        onPositive = positive;
        onNegative = negative;
    }
};

// The effect of end rotations ta, tb (clockwise) and a uniform load q, and

// The effect of end rotations ta, tb (clockwise) and a uniform load q, and
// of the point and partial loads `loads` on the span.
Term term(const Span &s, double ta, double tb, double q, const Loads *loads = nullptr);

// A cantilever under the turn `theta` of its support and, when `own` is
// set, its own uniform load q and tip load P.  x runs from the beam's left:
// a left cantilever's tip is at x = 0, a right one's at x = c.
Term cantileverTerm(const Span &s, BeamEnd end, double theta, double q, double P);

// Largest and smallest value of a sum of weighed effects.
struct Range
{
    double max = 0;
    double min = 0;
    void add(double y, const Term &t)
    {
        if (y >= 0) {
            max += t.onPositive * y;
            min += t.onNegative * y;
        } else {
            max += t.onNegative * y;
            min += t.onPositive * y;
        }
    }
};

// The sums of the positive and of the negative coefficients of the load
// cases that act on a span through one shape.
struct Signed
{
    double positive = 0;
    double negative = 0;
    void add(double v) { (v >= 0 ? positive : negative) += v; }
    // The coefficients all multiplied by m: a negative m swaps the sums.
    Signed scaled(double m) const
    {
        return m >= 0 ? Signed{m * positive, m * negative} : Signed{m * negative, m * positive};
    }
};

// The load cases of one span: the applied moments, G1 and G2 on the whole
// beam, Q on the span itself, and the Q of every span to its right (left),
// which all reach it through one shape of its end rotations.
// Two more: the Q of each end cantilever, which reaches every span through
// the turns of the nodes.  On a cantilever, its own Q is the case of its
// end, and the Q of the spans reach it through the turn of its support.
enum Case { Applied, G1, G2, OwnQ, RightQ, LeftQ, LeftCantileverQ, RightCantileverQ, CaseCount };
using Terms = std::array<Term, CaseCount>;


// Records the first place of the largest (or smallest) value met.
struct Best
{
    Extreme at;
    bool largest = true;
    bool any = false;
    void consider(double x, double value)
    {
        if (!any || (largest ? value > at.value : value < at.value))
            at = {x, value};
        any = true;
    }
};


// The places where a span's envelope may change its formula: its ends and
// where a load begins or ends, in units of `scale` (1 for metres, L for xi).
std::vector<double> pieceEnds(const Span &s, double scale);

// Largest and smallest moment of the envelope over [from, to] of the span
// (the whole span by default).  Where no weighed effect changes sign, and
// no load begins or ends, the envelope is one parabola, so the stretch is
// cut there and each piece's vertex and ends are looked at.
void momentExtremes(const Terms &terms, const Span &span, double from, double to, Extreme &largest,
                    Extreme &smallest);
// The same over the places `cuts` = momentCuts(terms, span) where the
// envelope may change its parabola: made once, asked many times.
std::vector<double> momentCuts(const Terms &terms, const Span &span);
void momentExtremes(const Terms &terms, const Span &span, const std::vector<double> &cuts, double from, double to,
                    Extreme &largest, Extreme &smallest);
inline void momentExtremes(const Terms &terms, const Span &span, Extreme &largest, Extreme &smallest)
{
    momentExtremes(terms, span, 0, span.length, largest, smallest);
}

// The places where a span's shear envelope may bend or jump: its ends, where
// a load begins or ends, and where a weighed effect's shear changes sign.
// Between two of them every effect's shear is one straight line of one sign,
// so the envelope's largest and smallest shear are straight lines too.
std::vector<double> shearCuts(const Terms &terms, const Span &span);
// Largest and smallest shear of the envelope over [from, to], both sides of
// every place inside it and at its ends (a point load at an end of the
// stretch counts), the span's own ends taken as its stations take them.
// An end that is `open` belongs to the stretch beside: only the side of it
// inside the stretch counts.
Range shearExtremes(const Terms &terms, const Span &span, const std::vector<double> &cuts, double from, double to,
                    bool openFrom = false, bool openTo = false);

// Largest downward and largest upward deflection of the envelope over the
// whole span, in metres at x = xi.L.  The span is cut where a weighed
// effect changes sign and where a load begins or ends; on each piece the
// largest and the smallest value of the envelope are one quartic in xi
// each, whose extremes are at the ends or where its derivative, a cubic,
// vanishes.  Each starts at 0 at x = 0, so that a span that never goes one
// way reports 0 there.
struct DeflectionExtremes
{
    Extreme down; // value >= 0
    Extreme up;   // value <= 0
};

DeflectionExtremes deflectionExtremes(const Terms &terms, int count, const Span &span);

// The factors of one limit state.
struct Factors
{
    double g1Up, g1Down, g2Up, g2Down, qUp, qDown;
};

Factors ultimateFactors(const PartialFactors &f);

// The characteristic (rare) combination of the serviceability limit state.
inline constexpr Factors ServiceFactors{1, 1, 1, 1, 1, 0};

// The factors of one limit state given to a span's terms.  The Q of the
// spans to one side act through one shape with coefficients `side`: each
// adds its unfavourable factor where its own effect is positive, and the
// positive coefficients make a positive effect where the shape is positive.
void weighTerms(Terms &terms, const Factors &f, const Signed &right, const Signed &left);

// Rotations of the beam under one right-hand side, by the pivots of the
// forward elimination.  `x` holds the right-hand side and gets the rotations.
void solveWith(const std::vector<double> &pivot, const std::vector<double> &coupling, std::vector<double> &x);

// The moment a cantilever hands to its support (clockwise positive) under
// its uniform load q and tip load P.
double cantileverMoment(BeamEnd end, double length, double q, double P);

} // namespace velbo::loadcases
