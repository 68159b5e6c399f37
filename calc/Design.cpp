#include "calc/Design.h"

#include "calc/DesignFaults.h"
#include "calc/LoadSums.h"
#include "calc/SpanForces.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

namespace velbo {

namespace {

constexpr int LastStation = EnvelopeStationCount - 1;

// The stations of the envelopes.  Every fourth is one of BeamResults'
// stations and is computed as the solver computes it, j.L/5, so that the two
// agree to the last bit; the last is the support itself.
double stationAbscissa(int j, double length)
{
    if (j == LastStation)
        return length;
    return j % 4 == 0 ? (j / 4) * length / 5 : j * length / LastStation;
}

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
void breaksOf(const LoadSums *loads, double length, std::vector<double> &out)
{
    out.clear();
    if (!loads)
        return;
    const std::vector<double> &places = loads->places();
    const auto first = std::upper_bound(places.begin(), places.end(), 0.0);
    const auto last = std::lower_bound(first, places.end(), length);
    out.assign(first, last);
}

Span spanOf(double length, double stiffness, double flexural, const QList<SpanLoad> &loads)
{
    Span s{length, stiffness, flexural, nullptr};
    if (loads.isEmpty())
        return s;
    auto sets = std::make_unique<SpanLoadSets>();
    sets->all = {loads, LoadSums(loads)};
    for (const SpanLoad &l : loads)
        sets->byCategory[size_t(l.category)].list << l;
    for (Loads &category : sets->byCategory)
        if (!category.list.isEmpty())
            category.sums = LoadSums(category.list);
    breaksOf(&sets->all.sums, length, sets->breaks);
    s.loads = std::move(sets);
    return s;
}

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
// of the point and partial loads `loads` on the span.
Term term(const Span &s, double ta, double tb, double q, const Loads *loads = nullptr)
{
    Term t;
    const double L = s.length, k = s.stiffness;
    const double fixedEnd = q * (L * L) / 12;
    if (!loads) {
        t.m0 = -fixedEnd + k * (4 * ta + 2 * tb);
        t.m1 = -(fixedEnd + k * (2 * ta + 4 * tb));
        t.v0 = (t.m1 - t.m0) / L + q * L / 2;
    } else {
        const EndMoments extra = extraFixedEndMoments(loads->list, L);
        const double reaction = extraLeftReaction(loads->list, L);
        t.m0 = -(fixedEnd + extra.left) + k * (4 * ta + 2 * tb);
        t.m1 = -(fixedEnd + extra.right + k * (2 * ta + 4 * tb));
        t.v0 = (t.m1 - t.m0) / L + q * L / 2 + reaction;
        t.loads = &loads->sums;
        t.e0 = -extra.left;
        t.e1 = (extra.left - extra.right) / L + reaction;
        t.length = L;
        t.flexural = s.flexural;
    }
    t.q = q;
    t.wa = L * ta;
    t.wb = -L * tb;
    t.wc = q * (L * L) * (L * L) / (24 * s.flexural);
    return t;
}

// Adds sum of e[k].u^k, u = 1 - xi, to the coefficients of xi^k.
void addMirrored(const std::array<double, 5> &e, std::array<double, 5> &c)
{
    static constexpr int Binomial[5][5] = {{1}, {1, 1}, {1, 2, 1}, {1, 3, 3, 1}, {1, 4, 6, 4, 1}};
    for (int k = 0; k < 5; ++k)
        for (int j = 0; j <= k; ++j)
            c[size_t(j)] += e[size_t(k)] * Binomial[k][j] * ((j % 2) ? -1.0 : 1.0);
}

// A cantilever under the turn `theta` of its support and, when `own` is
// set, its own uniform load q and tip load P.  x runs from the beam's left:
// a left cantilever's tip is at x = 0, a right one's at x = c.
Term cantileverTerm(const Span &s, BeamEnd end, double theta, double q, double P)
{
    Term t;
    const double c = s.length, hogging = P * c + q * (c * c) / 2;
    t.q = q;
    if (end == LeftEnd) {
        t.m0 = 0;
        t.v0 = -P;
        t.m1 = -hogging;
    } else {
        t.m0 = -hogging;
        t.v0 = P + q * c;
        t.m1 = 0;
    }
    // With u the distance from the support over c: the turn gives
    // -c.theta.u on the left, +c.theta.u on the right; the loads
    // q.c^4.u^2.(6 - 4u + u^2)/24EI and P.c^3.u^2.(3 - u)/6EI.
    std::array<double, 5> e{};
    e[1] = (end == LeftEnd ? -c : c) * theta;
    if (q != 0 || P != 0) {
        const double uniform = q * (c * c) * (c * c) / (24 * s.flexural), tip = P * (c * c * c) / (6 * s.flexural);
        e[2] = 6 * uniform + 3 * tip;
        e[3] = -4 * uniform - tip;
        e[4] = uniform;
    }
    t.quartic = true;
    if (end == RightEnd)
        t.d = e;
    else
        addMirrored(e, t.d);
    return t;
}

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

// Roots of a.x^2 + b.x + c strictly between lo and hi, appended at `out`.
int rootsBetween(double a, double b, double c, double lo, double hi, double *out)
{
    double roots[2];
    int found = 0;
    if (a == 0) {
        if (b != 0)
            roots[found++] = -c / b;
    } else {
        const double discriminant = b * b - 4 * a * c;
        if (discriminant >= 0) {
            // Without the cancellation of -b + sqrt(...) when 4ac is small.
            const double half = -0.5 * (b + std::copysign(std::sqrt(discriminant), b));
            if (half != 0) {
                roots[found++] = half / a;
                roots[found++] = c / half;
            } else {
                roots[found++] = 0;
            }
        }
    }
    int kept = 0;
    for (int r = 0; r < found; ++r)
        if (roots[r] > lo && roots[r] < hi)
            out[kept++] = roots[r];
    return kept;
}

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
std::vector<double> pieceEnds(const Span &s, double scale)
{
    std::vector<double> ends{0};
    for (double x : s.breaks())
        ends.push_back(x / scale);
    ends.push_back(s.length / scale);
    return ends;
}

// A root of the polynomial c (degree at most 4, c[0] the constant) between
// lo and hi, where it is monotone and changes sign: Newton's steps kept
// inside the bracket, halving it where a step would leave it.
double monotoneRoot(const double *c, int degree, double lo, double hi)
{
    auto value = [&](double x) {
        double v = c[degree];
        for (int k = degree - 1; k >= 0; --k)
            v = v * x + c[k];
        return v;
    };
    auto slope = [&](double x) {
        double v = degree * c[degree];
        for (int k = degree - 1; k >= 1; --k)
            v = v * x + k * c[k];
        return v;
    };
    const bool lowNegative = value(lo) < 0;
    double x = (lo + hi) / 2;
    for (int step = 0; step < 100; ++step) {
        const double f = value(x);
        if (f == 0)
            return x;
        if ((f < 0) == lowNegative)
            lo = x;
        else
            hi = x;
        const double d = slope(x);
        double next = d != 0 ? x - f / d : lo;
        if (!(next > lo && next < hi)) {
            next = (lo + hi) / 2;
            if (!(next > lo && next < hi))
                return x;
        }
        if (next == x)
            return x;
        x = next;
    }
    return x;
}

// The real roots of the polynomial c (degree at most 4) strictly between lo
// and hi, appended at `out`.  Between two roots of its derivative it is
// monotone, so each of its own roots is bracketed and found to the last bit.
int polynomialRoots(const double *c, int degree, double lo, double hi, double *out)
{
    while (degree > 0 && c[degree] == 0)
        --degree;
    if (degree <= 2)
        return rootsBetween(degree == 2 ? c[2] : 0, degree >= 1 ? c[1] : 0, c[0], lo, hi, out);
    double derivative[4];
    for (int k = 1; k <= degree; ++k)
        derivative[k - 1] = k * c[k];
    double bounds[6];
    int boundCount = 0;
    bounds[boundCount++] = lo;
    boundCount += polynomialRoots(derivative, degree - 1, lo, hi, bounds + boundCount);
    bounds[boundCount++] = hi;
    std::sort(bounds, bounds + boundCount);
    auto value = [&](double x) {
        double v = c[degree];
        for (int k = degree - 1; k >= 0; --k)
            v = v * x + c[k];
        return v;
    };
    int found = 0;
    for (int m = 0; m + 1 < boundCount; ++m) {
        const double from = bounds[m], to = bounds[m + 1];
        const double fFrom = value(from), fTo = value(to);
        if (to > from && ((fFrom < 0 && fTo > 0) || (fFrom > 0 && fTo < 0)))
            out[found++] = monotoneRoot(c, degree, from, to);
    }
    return found;
}

// Largest and smallest moment of the envelope over the whole span.  Where no
// weighed effect changes sign, and no load begins or ends, the envelope is
// one parabola, so the span is cut there and each piece's vertex and ends
// are looked at.
void momentExtremes(const Terms &terms, const Span &span, Extreme &largest, Extreme &smallest)
{
    const double length = span.length;
    std::vector<double> cuts = pieceEnds(span, 1), own;
    // Each term changes its formula only where its own loads begin or end.
    for (const Term &t : terms) {
        if (!t.bends())
            continue;
        breaksOf(t.loads, length, own);
        own.insert(own.begin(), 0);
        own.push_back(length);
        for (size_t p = 0; p + 1 < own.size(); ++p) {
            const double lo = own[p], hi = own[p + 1];
            const std::array<double, 3> c = t.momentPolynomial((lo + hi) / 2);
            double roots[2];
            const int found = rootsBetween(c[2], c[1], c[0], lo, hi, roots);
            cuts.insert(cuts.end(), roots, roots + found);
        }
    }
    std::sort(cuts.begin(), cuts.end());

    auto envelope = [&](double x) {
        Range r;
        for (const Term &t : terms)
            r.add(t.moment(x, x == length), t);
        return r;
    };
    Best high{{}, true}, low{{}, false};
    auto consider = [&](double x) {
        const Range r = envelope(x);
        high.consider(x, r.max);
        low.consider(x, r.min);
    };
    consider(0);
    for (size_t k = 0; k + 1 < cuts.size(); ++k) {
        const double lo = cuts[k], hi = cuts[k + 1];
        if (!(hi > lo))
            continue;
        // The parabolas of the largest and of the smallest value on this piece.
        const double middle = (lo + hi) / 2;
        double aHigh = 0, bHigh = 0, aLow = 0, bLow = 0;
        for (const Term &t : terms) {
            if (t.onPositive == 0 && t.onNegative == 0)
                continue;
            // No effect changes sign inside the piece: its middle tells.
            const std::array<double, 3> c = t.momentPolynomial(middle);
            const bool positive = (c[2] * middle + c[1]) * middle + c[0] >= 0;
            const double up = positive ? t.onPositive : t.onNegative;
            const double down = positive ? t.onNegative : t.onPositive;
            aHigh += up * c[2];
            bHigh += up * c[1];
            aLow += down * c[2];
            bLow += down * c[1];
        }
        // M' = b + 2a.x vanishes at -b/2a: a maximum where a < 0, a minimum where a > 0.
        if (aHigh < 0) {
            const double x = -bHigh / (2 * aHigh);
            if (x > lo && x < hi)
                high.consider(x, envelope(x).max);
        }
        if (aLow > 0) {
            const double x = -bLow / (2 * aLow);
            if (x > lo && x < hi)
                low.consider(x, envelope(x).min);
        }
        consider(hi);
    }
    largest = high.at;
    smallest = low.at;
}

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

DeflectionExtremes deflectionExtremes(const Terms &terms, int count, const Span &span)
{
    const double length = span.length;
    std::vector<double> cuts = pieceEnds(span, length), own;
    for (int c = 0; c < count; ++c) {
        const Term &t = terms[size_t(c)];
        if (!t.bends())
            continue;
        double roots[4];
        if (!t.quartic && !t.loads) {
            const int found = rootsBetween(t.c2(), t.c1(), t.c0(), 0, 1, roots);
            cuts.insert(cuts.end(), roots, roots + found);
            continue;
        }
        breaksOf(t.loads, length, own);
        for (double &x : own)
            x /= length;
        own.insert(own.begin(), 0);
        own.push_back(1);
        for (size_t p = 0; p + 1 < own.size(); ++p) {
            const double lo = own[p], hi = own[p + 1];
            const int found = polynomialRoots(t.deflectionPolynomial((lo + hi) / 2).data(), 4, lo, hi, roots);
            cuts.insert(cuts.end(), roots, roots + found);
        }
    }
    std::sort(cuts.begin(), cuts.end());

    auto envelope = [&](double xi) {
        Range r;
        for (int c = 0; c < count; ++c)
            r.add(terms[size_t(c)].deflection(xi), terms[size_t(c)]);
        return r;
    };
    Best high{{}, true}, low{{}, false};
    high.consider(0, 0);
    low.consider(0, 0);
    auto consider = [&](double xi) {
        const Range r = envelope(xi);
        high.consider(xi, r.max);
        low.consider(xi, r.min);
    };
    for (size_t k = 0; k + 1 < cuts.size(); ++k) {
        const double lo = cuts[k], hi = cuts[k + 1];
        if (!(hi > lo))
            continue;
        const double middle = (lo + hi) / 2;
        std::array<double, 5> upper{}, lower{};
        for (int t = 0; t < count; ++t) {
            const Term &term = terms[size_t(t)];
            if (term.onPositive == 0 && term.onNegative == 0)
                continue;
            const std::array<double, 5> c = term.deflectionPolynomial(middle);
            const double value = (((c[4] * middle + c[3]) * middle + c[2]) * middle + c[1]) * middle + c[0];
            const double up = value >= 0 ? term.onPositive : term.onNegative;
            const double down = value >= 0 ? term.onNegative : term.onPositive;
            for (size_t j = 0; j < 5; ++j) {
                upper[j] += up * c[j];
                lower[j] += down * c[j];
            }
        }
        for (const std::array<double, 5> *sum : {&upper, &lower}) {
            const std::array<double, 5> &p = *sum;
            const double derivative[4] = {p[1], 2 * p[2], 3 * p[3], 4 * p[4]};
            double roots[3];
            const int found = polynomialRoots(derivative, 3, lo, hi, roots);
            for (int r = 0; r < found; ++r)
                consider(roots[r]);
        }
        consider(lo);
        consider(hi);
    }
    auto metres = [&](const Extreme &e) { return Extreme{e.x == 1 ? length : e.x * length, e.value}; };
    return {metres(high.at), metres(low.at)};
}

// Round-off is no deflection: a value below 1e-9 of `largest` (the largest
// magnitude over the beam) becomes exactly 0 at x = 0.
void dropRoundOff(Extreme &e, double largest)
{
    if (std::abs(e.value) <= 1e-9 * largest)
        e = {};
}

// L/f, f the larger magnitude of the two; 0 when there is none.
double spanOverDeflection(double length, const Extreme &down, const Extreme &up)
{
    const double f = std::max(std::abs(down.value), std::abs(up.value)) / 1000; // mm to m
    return f > 0 ? length / f : 0.0;
}

// The factors of one limit state.
struct Factors
{
    double g1Up, g1Down, g2Up, g2Down, qUp, qDown;
};

Factors ultimateFactors(const PartialFactors &f)
{
    return {std::max(f.gammaG1, f.gammaG1Fav), std::min(f.gammaG1, f.gammaG1Fav),
            std::max(f.gammaG2, f.gammaG2Fav), std::min(f.gammaG2, f.gammaG2Fav),
            std::max(f.gammaQ, f.gammaQFav), std::min(f.gammaQ, f.gammaQFav)};
}

// The characteristic (rare) combination of the serviceability limit state.
constexpr Factors ServiceFactors{1, 1, 1, 1, 1, 0};

// The factors of one limit state given to a span's terms.  The Q of the
// spans to one side act through one shape with coefficients `side`: each
// adds its unfavourable factor where its own effect is positive, and the
// positive coefficients make a positive effect where the shape is positive.
void weighTerms(Terms &terms, const Factors &f, const Signed &right, const Signed &left)
{
    terms[Applied].weigh(1, 1);
    terms[G1].weigh(f.g1Up, f.g1Down);
    terms[G2].weigh(f.g2Up, f.g2Down);
    terms[OwnQ].weigh(f.qUp, f.qDown);
    terms[RightQ].weigh(f.qUp * right.positive + f.qDown * right.negative,
                        f.qUp * right.negative + f.qDown * right.positive);
    terms[LeftQ].weigh(f.qUp * left.positive + f.qDown * left.negative,
                       f.qUp * left.negative + f.qDown * left.positive);
    terms[LeftCantileverQ].weigh(f.qUp, f.qDown);
    terms[RightCantileverQ].weigh(f.qUp, f.qDown);
}

// Every list at its full size, every value 0, in the room the lists already
// have; a cantilever the results hold is kept, all zeros.
void clear(DesignResults &d, int n, const BeamResults &r)
{
    d.computed = false;
    d.parts = {};
    d.warnings.clear();
    auto zeros = [](auto &list, qsizetype size) {
        list.resize(size);
        std::fill(list.begin(), list.end(), typename std::decay_t<decltype(list)>::value_type{});
    };
    zeros(d.reactions, n + 1);
    zeros(d.spans, n);
    zeros(d.ultimate.reactionsMax, n + 1);
    zeros(d.ultimate.reactionsMin, n + 1);
    zeros(d.ultimate.spans, n);
    zeros(d.service.reactionsMax, n + 1);
    zeros(d.service.reactionsMin, n + 1);
    zeros(d.service.spans, n);
    d.reactionMoments = {};
    d.ultimate.reactionMomentsMax = d.ultimate.reactionMomentsMin = {};
    d.service.reactionMomentsMax = d.service.reactionMomentsMin = {};
    for (BeamEnd end : {LeftEnd, RightEnd}) {
        const bool present = r.cantilevers[end].has_value() && n > 0;
        d.cantilevers[end] = present ? std::optional<CharacteristicSpan>(CharacteristicSpan{}) : std::nullopt;
        d.ultimate.cantilevers[end] = present ? std::optional<UltimateSpan>(UltimateSpan{}) : std::nullopt;
        d.service.cantilevers[end] = present ? std::optional<ServiceSpan>(ServiceSpan{}) : std::nullopt;
    }
}

// Rotations of the beam under one right-hand side, by the pivots of the
// forward elimination.  `x` holds the right-hand side and gets the rotations.
void solveWith(const std::vector<double> &pivot, const std::vector<double> &coupling, std::vector<double> &x)
{
    const size_t n = pivot.size() - 1;
    for (size_t i = 1; i <= n; ++i)
        x[i] -= coupling[i - 1] * x[i - 1] / pivot[i - 1];
    x[n] /= pivot[n];
    for (size_t i = n; i-- > 0;)
        x[i] = (x[i] - coupling[i] * x[i + 1]) / pivot[i];
}

// The moment a cantilever hands to its support (clockwise positive) under
// its uniform load q and tip load P.
double cantileverMoment(BeamEnd end, double length, double q, double P)
{
    const double hogging = P * length + q * (length * length) / 2;
    return end == LeftEnd ? -hogging : hogging;
}

// The reactions of the characteristic calculation as the solver left it.
void characteristicReactions(const BeamModel &beam, const BeamResults &r, DesignResults &out)
{
    const int n = int(r.spans.size());
    for (int k = 0; k <= n; ++k)
        out.reactions[k] = (k < n ? r.spans[k].shearLeft : 0.0)
                           - (k > 0 ? r.spans[k - 1].stationShear[StationCount - 1] : 0.0);
    if (r.cantilevers[LeftEnd])
        out.reactions[0] -= r.cantilevers[LeftEnd]->stationShear[StationCount - 1];
    if (r.cantilevers[RightEnd])
        out.reactions[n] += r.cantilevers[RightEnd]->shearLeft;
    if (beam.restraints[LeftEnd] == EndRestraint::Fixed)
        out.reactionMoments[LeftEnd] = r.spans[0].momentLeft;
    if (beam.restraints[RightEnd] == EndRestraint::Fixed)
        out.reactionMoments[RightEnd] = r.spans[n - 1].momentRight;
}

// Each span's largest moment and deflection in the characteristic
// calculation as the solver left it; and the same of the cantilevers.
void characteristicMaxima(const BeamModel &beam, const BeamResults &r, const std::vector<Span> &spans,
                          const std::array<std::optional<Span>, 2> &cantilevers, DesignResults &out)
{
    const int n = int(spans.size());
    for (int i = 0; i < n; ++i) {
        const SpanResults &s = r.spans[i];
        const Span &geometry = spans[size_t(i)];
        Terms one{}; // the others weigh nothing
        one[0] = term(geometry, r.rotation[i], r.rotation[i + 1], beam.span(i + 1).characteristicLoad(),
                      geometry.allLoads());
        // The moments and shear as the solver left them, so that an end's
        // value is the very one of the results.
        one[0].m0 = s.momentLeft;
        one[0].m1 = s.momentRight;
        one[0].v0 = s.shearLeft;
        one[0].weigh(1, 1);
        CharacteristicSpan &span = out.spans[i];
        Extreme smallest;
        momentExtremes(one, geometry, span.maxMoment, smallest);
        const Extreme f = deflectionExtremes(one, 1, geometry).down;
        span.maxDeflection = {f.x, f.value * 1000};
        span.spanOverDeflection = f.value > 0 ? geometry.length / f.value : 0.0;
    }
    for (BeamEnd end : {LeftEnd, RightEnd}) {
        if (!cantilevers[end] || !out.cantilevers[end])
            continue;
        const Cantilever &c = beam.cantilevers[end];
        const Span &geometry = *cantilevers[end];
        const double theta = r.rotation[end == LeftEnd ? 0 : n];
        const Term t = cantileverTerm(geometry, end, theta, c.characteristicLoad(), c.characteristicTipLoad());
        CharacteristicSpan &span = *out.cantilevers[end];
        const double tip = end == LeftEnd ? 0.0 : c.length;
        Terms one{};
        one[0] = t;
        one[0].weigh(1, 1);
        Extreme largest, smallest;
        momentExtremes(one, geometry, largest, smallest);
        // The support's hogging moment under downward loads; whichever is
        // the larger in magnitude when some act upwards.
        span.maxMoment = std::abs(smallest.value) >= std::abs(largest.value) ? smallest : largest;
        const double f = t.deflection(tip / c.length);
        span.maxDeflection = {tip, f * 1000};
        span.spanOverDeflection = f > 0 ? c.length / f : 0.0;
    }
    double largest = 0;
    for (const CharacteristicSpan &s : out.spans)
        largest = std::max(largest, std::abs(s.maxDeflection.value));
    for (BeamEnd end : {LeftEnd, RightEnd})
        if (out.cantilevers[end])
            largest = std::max(largest, std::abs(out.cantilevers[end]->maxDeflection.value));
    // Past the range of doubles every value would be dropped as round-off:
    // they are left as they are, for the overflow to be seen.
    if (!std::isfinite(largest))
        return;
    auto settle = [&](CharacteristicSpan &s) {
        if (std::abs(s.maxDeflection.value) <= 1e-9 * largest) {
            s.maxDeflection = {};
            s.spanOverDeflection = 0;
        }
    };
    for (CharacteristicSpan &s : out.spans)
        settle(s);
    for (BeamEnd end : {LeftEnd, RightEnd})
        if (out.cantilevers[end])
            settle(*out.cantilevers[end]);
}

// Every load case's effect on every span, from the beam's one stiffness
// matrix: the applied moments, G1 and G2 solved over the whole beam, the Q
// of each cantilever likewise, and the Q of each span in constant time.
class Superposition
{
public:
    Superposition(const BeamModel &beam, const std::vector<Span> &spans,
                  const std::array<std::optional<Span>, 2> &cantilevers)
        : m_spans(spans), m_cantileverSpans(cantilevers), m_count(spans.size())
    {
        m_fixed[LeftEnd] = beam.restraints[LeftEnd] == EndRestraint::Fixed;
        m_fixed[RightEnd] = beam.restraints[RightEnd] == EndRestraint::Fixed;
        std::vector<double> g1(m_count), g2(m_count), q(m_count);
        for (size_t i = 0; i < m_count; ++i) {
            const SpanEntry s = beam.span(int(i) + 1);
            g1[i] = s.load;
            g2[i] = s.loadG2;
            q[i] = s.loadQ;
        }
        eliminate();

        std::vector<double> applied(m_count + 1);
        for (size_t k = 0; k <= m_count; ++k)
            applied[k] = beam.supportMoment(int(k) + 1);
        std::vector<double> permanent1 = loadSide(g1, LoadCategory::G1), permanent2 = loadSide(g2, LoadCategory::G2);
        std::array<std::vector<double>, 2> cantileverQ{std::vector<double>(m_count + 1, 0.0),
                                                       std::vector<double>(m_count + 1, 0.0)};
        for (BeamEnd end : {LeftEnd, RightEnd}) {
            if (!cantilevers[end])
                continue;
            const Cantilever &c = beam.cantilevers[end];
            const size_t node = end == LeftEnd ? 0 : m_count;
            permanent1[node] += cantileverMoment(end, c.length, c.load, c.tipLoad);
            permanent2[node] += cantileverMoment(end, c.length, c.loadG2, 0);
            cantileverQ[end][node] = cantileverMoment(end, c.length, c.loadQ, c.tipLoadQ);
        }
        for (std::vector<double> *side : {&applied, &permanent1, &permanent2, &cantileverQ[0], &cantileverQ[1]}) {
            holdFixedEnds(*side);
            solveWith(m_forward, m_coupling, *side);
        }
        variableAlone(q);

        m_terms.resize(m_count);
        for (size_t i = 0; i < m_count; ++i) {
            const Span &s = spans[i];
            Terms &t = m_terms[i];
            t[Applied] = term(s, applied[i], applied[i + 1], 0);
            t[G1] = term(s, permanent1[i], permanent1[i + 1], g1[i], s.of(LoadCategory::G1));
            t[G2] = term(s, permanent2[i], permanent2[i + 1], g2[i], s.of(LoadCategory::G2));
            t[OwnQ] = term(s, m_start[i], m_end[i], q[i], s.of(LoadCategory::Q));
            t[RightQ] = term(s, m_towardsRight[i], 1, 0);   // end node at 1
            t[LeftQ] = term(s, 1, m_towardsLeft[i + 1], 0); // start node at 1
            t[LeftCantileverQ] = term(s, cantileverQ[LeftEnd][i], cantileverQ[LeftEnd][i + 1], 0);
            t[RightCantileverQ] = term(s, cantileverQ[RightEnd][i], cantileverQ[RightEnd][i + 1], 0);
        }

        // A cantilever's own loads, and the turn of its support under every case.
        for (BeamEnd end : {LeftEnd, RightEnd}) {
            if (!cantilevers[end])
                continue;
            const Cantilever &c = beam.cantilevers[end];
            const Span &s = *cantilevers[end];
            const size_t node = end == LeftEnd ? 0 : m_count;
            Terms &t = m_cantilevers[end].emplace();
            t[Applied] = cantileverTerm(s, end, applied[node], 0, 0);
            t[G1] = cantileverTerm(s, end, permanent1[node], c.load, c.tipLoad);
            t[G2] = cantileverTerm(s, end, permanent2[node], c.loadG2, 0);
            t[LeftCantileverQ] = cantileverTerm(s, end, cantileverQ[LeftEnd][node], end == LeftEnd ? c.loadQ : 0,
                                                end == LeftEnd ? c.tipLoadQ : 0);
            t[RightCantileverQ] = cantileverTerm(s, end, cantileverQ[RightEnd][node], end == RightEnd ? c.loadQ : 0,
                                                 end == RightEnd ? c.tipLoadQ : 0);
            // The Q of the spans turn the support through one shape: the
            // turn of the node, at 1 here, by the coefficients of supportTurns.
            t[end == LeftEnd ? RightQ : LeftQ] = cantileverTerm(s, end, 1, 0, 0);
        }
    }

    // The factors of one limit state, for everything that follows.
    void weigh(const Factors &f)
    {
        for (size_t i = 0; i < m_count; ++i)
            weighTerms(m_terms[i], f, m_right[i], m_left[i]);
        for (BeamEnd end : {LeftEnd, RightEnd})
            if (m_cantilevers[end]) {
                const Signed turns = supportTurns(end);
                weighTerms(*m_cantilevers[end], f, end == LeftEnd ? turns : Signed{},
                           end == RightEnd ? turns : Signed{});
                (*m_cantilevers[end])[OwnQ].weigh(0, 0);
            }
    }

    const Terms &terms(size_t span) const { return m_terms[span]; }
    const Terms &cantileverTerms(BeamEnd end) const { return *m_cantilevers[end]; }

    // The reaction at node k: the shear just right of it less the one just
    // left of it.  The Q of the two spans beside the node act directly;
    // those further right reach both spans through the shape of the span to
    // the right, those further left through that of the span to the left.
    // A cantilever's shear depends on its own loads only.
    Range reaction(size_t node) const
    {
        const Terms *after = node < m_count ? &m_terms[node] : nullptr;
        const Terms *before = node > 0 ? &m_terms[node - 1] : nullptr;
        const double beforeLength = before ? m_spans[node - 1].length : 0.0;
        // The members on either side, a cantilever included.
        const Terms *right = after, *left = before;
        double leftLength = beforeLength;
        if (node == m_count && m_cantilevers[RightEnd])
            right = &*m_cantilevers[RightEnd];
        if (node == 0 && m_cantilevers[LeftEnd]) {
            left = &*m_cantilevers[LeftEnd];
            leftLength = m_cantileverSpans[LeftEnd]->length;
        }
        Range sum;
        for (Case c : {Applied, G1, G2, LeftCantileverQ, RightCantileverQ})
            sum.add((right ? (*right)[c].v0 : 0.0) - (left ? (*left)[c].shearAtEnd(leftLength) : 0.0),
                    right ? (*right)[c] : (*left)[c]);
        if (after) {
            // Q on the span after the node: the span before turns with its
            // end node only, and carries no load.
            sum.add((*after)[OwnQ].v0 - (before ? m_start[node] * (*before)[RightQ].v0 : 0.0), (*after)[OwnQ]);
            // Q further right: the span after has its end node at 1.
            sum.add((*after)[RightQ].v0 - (before ? m_towardsRight[node] * (*before)[RightQ].v0 : 0.0),
                    (*after)[RightQ]);
        }
        if (before) {
            sum.add((after ? m_end[node - 1] * (*after)[LeftQ].v0 : 0.0) - (*before)[OwnQ].shearAtEnd(beforeLength),
                    (*before)[OwnQ]);
            // Q further left: the span before has its start node at 1.
            sum.add((after ? m_towardsLeft[node] * (*after)[LeftQ].v0 : 0.0) - (*before)[LeftQ].v0,
                    (*before)[LeftQ]);
        }
        return sum;
    }

    static void stations(const Terms &terms, double length, std::array<EnvelopeStation, EnvelopeStationCount> &out)
    {
        for (int j = 0; j < EnvelopeStationCount; ++j) {
            const double x = stationAbscissa(j, length);
            const bool atEnd = j == LastStation;
            Range moment, shear;
            for (const Term &t : terms) {
                moment.add(t.moment(x, atEnd), t);
                shear.add(atEnd ? t.shearAtEnd(length) : t.shear(x), t);
            }
            out[size_t(j)] = {x, moment.max, moment.min, shear.max, shear.min};
        }
    }

private:
    // The pivots of the elimination run forwards (node i with the nodes
    // before it condensed into it) and backwards (with those after it).  A
    // fixed end does not turn: its row is 1 and couples to nothing.
    void eliminate()
    {
        std::vector<double> diagonal(m_count + 1, 0.0);
        m_coupling.assign(m_count, 0.0);
        for (size_t i = 0; i < m_count; ++i) {
            diagonal[i] += 4 * m_spans[i].stiffness;
            diagonal[i + 1] += 4 * m_spans[i].stiffness;
            m_coupling[i] = 2 * m_spans[i].stiffness;
        }
        if (m_fixed[LeftEnd]) {
            diagonal[0] = 1;
            m_coupling[0] = 0;
        }
        if (m_fixed[RightEnd]) {
            diagonal[m_count] = 1;
            m_coupling[m_count - 1] = 0;
        }
        m_forward.resize(m_count + 1);
        m_backward.resize(m_count + 1);
        m_forward[0] = diagonal[0];
        for (size_t i = 1; i <= m_count; ++i)
            m_forward[i] = diagonal[i] - m_coupling[i - 1] * m_coupling[i - 1] / m_forward[i - 1];
        m_backward[m_count] = diagonal[m_count];
        for (size_t i = m_count; i-- > 0;)
            m_backward[i] = diagonal[i] - m_coupling[i] * m_coupling[i] / m_backward[i + 1];
    }

    void holdFixedEnds(std::vector<double> &side) const
    {
        if (m_fixed[LeftEnd])
            side[0] = 0;
        if (m_fixed[RightEnd])
            side[m_count] = 0;
    }

    // The fixed-end moments of one category of the loads (uniform `load`
    // per span, and the point and partial loads of that category), into a
    // right-hand side.
    std::vector<double> loadSide(const std::vector<double> &load, LoadCategory category) const
    {
        std::vector<double> side(m_count + 1, 0.0);
        for (size_t i = 0; i < m_count; ++i) {
            const EndMoments m = endMoments(i, load[i], category);
            side[i] += m.left;
            side[i + 1] -= m.right;
        }
        return side;
    }

    EndMoments endMoments(size_t i, double load, LoadCategory category) const
    {
        const Span &s = m_spans[i];
        const double fixedEnd = load * (s.length * s.length) / 12;
        const Loads *loads = s.of(category);
        if (!loads)
            return {fixedEnd, fixedEnd};
        const EndMoments extra = extraFixedEndMoments(loads->list, s.length);
        return {fixedEnd + extra.left, fixedEnd + extra.right};
    }

    // Q on span i alone: the nodes on either side condense onto its two
    // ends, which leaves two equations for its end rotations; beyond them
    // each rotation is a fixed multiple of its neighbour's towards the load
    // (towardsRight[i] of node i + 1's, towardsLeft[i] of node i - 1's).
    // Then, for each span, the rotation of its end node under the Q of each
    // span to its right, and of its start node under each span to its left:
    // their positive and negative sums, by one recurrence each way.
    void variableAlone(const std::vector<double> &q)
    {
        m_start.resize(m_count);
        m_end.resize(m_count);
        m_towardsRight.assign(m_count + 1, 0.0);
        m_towardsLeft.assign(m_count + 1, 0.0);
        for (size_t i = 0; i < m_count; ++i) {
            const EndMoments fixedEnd = endMoments(i, q[i], LoadCategory::Q);
            const double startSide = i == 0 && m_fixed[LeftEnd] ? 0.0 : fixedEnd.left;
            const double endSide = i + 1 == m_count && m_fixed[RightEnd] ? 0.0 : -fixedEnd.right;
            const double a = m_forward[i], b = m_backward[i + 1], u = m_coupling[i];
            const double determinant = a * b - u * u;
            m_start[i] = (startSide * b - u * endSide) / determinant;
            m_end[i] = (a * endSide - u * startSide) / determinant;
            m_towardsRight[i] = -u / a;
            m_towardsLeft[i + 1] = -u / b;
        }
        m_right.assign(m_count, {});
        m_left.assign(m_count, {});
        for (size_t i = m_count - 1; i-- > 0;) {
            m_right[i] = m_right[i + 1].scaled(m_towardsRight[i + 1]);
            m_right[i].add(m_start[i + 1]);
        }
        for (size_t i = 1; i < m_count; ++i) {
            m_left[i] = m_left[i - 1].scaled(m_towardsLeft[i]);
            m_left[i].add(m_end[i - 1]);
        }
    }

    // The turn of the support of a cantilever under the Q of each span: the
    // coefficients by which the shape of a unit turn is taken.
    Signed supportTurns(BeamEnd end) const
    {
        Signed turns;
        if (end == LeftEnd) {
            turns = m_right[0].scaled(m_towardsRight[0]);
            turns.add(m_start[0]);
        } else {
            turns = m_left[m_count - 1].scaled(m_towardsLeft[m_count]);
            turns.add(m_end[m_count - 1]);
        }
        return turns;
    }

    const std::vector<Span> &m_spans;
    const std::array<std::optional<Span>, 2> &m_cantileverSpans;
    size_t m_count;
    bool m_fixed[2] = {false, false};
    std::vector<double> m_coupling, m_forward, m_backward;
    std::vector<double> m_start, m_end, m_towardsRight, m_towardsLeft;
    std::vector<Signed> m_right, m_left;
    std::vector<Terms> m_terms;
    std::array<std::optional<Terms>, 2> m_cantilevers;
};

// The moments at the fixed ends of an envelope: each at its station there,
// which is the support itself.
template <typename Envelope>
void fixingMoments(const BeamModel &beam, Envelope &out)
{
    const qsizetype n = out.spans.size();
    for (BeamEnd end : {LeftEnd, RightEnd}) {
        if (beam.restraints[end] != EndRestraint::Fixed || n == 0)
            continue;
        const qsizetype span = end == LeftEnd ? 0 : n - 1;
        const size_t station = end == LeftEnd ? 0 : size_t(LastStation);
        const EnvelopeStation &at = out.spans[span].stations[station];
        out.reactionMomentsMax[end] = at.momentMax;
        out.reactionMomentsMin[end] = at.momentMin;
    }
}

} // namespace

DesignResults design(const BeamModel &beam, const BeamResults &characteristic)
{
    DesignResults out;
    design(beam, characteristic, out);
    return out;
}

void design(const BeamModel &beam, const BeamResults &characteristic, DesignResults &out)
{
    const BeamResults &r = characteristic;
    const int n = int(r.spans.size());
    clear(out, n, r);
    if (!r.warnings.isEmpty() || r.rotation.size() != n + 1)
        return;
    if (n == 0) {
        // One node, carrying nothing.
        out.parts = {true, true, true, true};
        out.computed = true;
        return;
    }

    std::vector<Span> spans(static_cast<size_t>(n));
    static const QList<SpanLoad> none;
    for (int i = 0; i < n; ++i) {
        const QList<SpanLoad> &loads = i < beam.spans.size() ? beam.spans[i].loads : none;
        spans[size_t(i)] = spanOf(beam.span(i + 1).length, r.spans[i].stiffness,
                                  r.effectiveModulus * r.spans[i].inertia, loads);
    }
    std::array<std::optional<Span>, 2> cantilevers;
    for (BeamEnd end : {LeftEnd, RightEnd})
        if (r.cantilevers[end])
            cantilevers[end] = spanOf(beam.cantilevers[end].length, 0,
                                      r.effectiveModulus * r.cantilevers[end]->inertia, none);
    characteristicReactions(beam, r, out);
    keepWhenFinite(out, DesignPart::Reactions);
    characteristicMaxima(beam, r, spans, cantilevers, out);
    keepWhenFinite(out, DesignPart::Maxima);

    Superposition cases(beam, spans, cantilevers);
    auto reactions = [&](QList<double> &largest, QList<double> &smallest) {
        for (int k = 0; k <= n; ++k) {
            const Range reaction = cases.reaction(size_t(k));
            largest[k] = reaction.max;
            smallest[k] = reaction.min;
        }
    };
    if (usableFactors(out, beam.factors)) {
        cases.weigh(ultimateFactors(beam.factors));
        reactions(out.ultimate.reactionsMax, out.ultimate.reactionsMin);
        auto ultimate = [&](const Terms &terms, const Span &span, UltimateSpan &out) {
            Superposition::stations(terms, span.length, out.stations);
            momentExtremes(terms, span, out.maxMoment, out.minMoment);
        };
        for (int i = 0; i < n; ++i)
            ultimate(cases.terms(size_t(i)), spans[size_t(i)], out.ultimate.spans[i]);
        for (BeamEnd end : {LeftEnd, RightEnd})
            if (cantilevers[end])
                ultimate(cases.cantileverTerms(end), *cantilevers[end], *out.ultimate.cantilevers[end]);
        fixingMoments(beam, out.ultimate);
        keepWhenFinite(out, DesignPart::Ultimate);
    }

    cases.weigh(ServiceFactors);
    reactions(out.service.reactionsMax, out.service.reactionsMin);
    double largest = 0; // mm, over the whole beam
    auto service = [&](const Terms &terms, const Span &span, ServiceSpan &out) {
        Superposition::stations(terms, span.length, out.stations);
        const DeflectionExtremes f = deflectionExtremes(terms, CaseCount, span);
        out.maxDeflection = {f.down.x, f.down.value * 1000};
        out.minDeflection = {f.up.x, f.up.value * 1000};
        largest = std::max({largest, std::abs(out.maxDeflection.value), std::abs(out.minDeflection.value)});
    };
    for (int i = 0; i < n; ++i)
        service(cases.terms(size_t(i)), spans[size_t(i)], out.service.spans[i]);
    for (BeamEnd end : {LeftEnd, RightEnd})
        if (cantilevers[end])
            service(cases.cantileverTerms(end), *cantilevers[end], *out.service.cantilevers[end]);
    auto settle = [&](ServiceSpan &s, double length) {
        dropRoundOff(s.maxDeflection, largest);
        dropRoundOff(s.minDeflection, largest);
        s.spanOverDeflection = spanOverDeflection(length, s.maxDeflection, s.minDeflection);
    };
    // Past the range of doubles every deflection would be dropped as
    // round-off: they are left as they are, for the overflow to be seen.
    if (std::isfinite(largest)) {
        for (int i = 0; i < n; ++i)
            settle(out.service.spans[i], spans[size_t(i)].length);
        for (BeamEnd end : {LeftEnd, RightEnd})
            if (cantilevers[end])
                settle(*out.service.cantilevers[end], cantilevers[end]->length);
    }
    fixingMoments(beam, out.service);
    keepWhenFinite(out, DesignPart::Service);
    out.computed = out.parts.all();
}

QStringList allWarnings(const BeamResults &results, const DesignResults &design)
{
    return design.warnings.isEmpty() ? results.allWarnings() : results.allWarnings() + design.warnings;
}

} // namespace velbo
