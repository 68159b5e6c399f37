#include "calc/Design.h"

#include <algorithm>
#include <cmath>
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

// A span as the design values see it.
struct Span
{
    double length = 0;
    double stiffness = 0; // k = E'I/L, as the solver computed it
    double flexural = 0;  // E'I
};

// The effect of one load case on one span, and the factors it is taken with.
// Moments: M(x) = m0 + v0.x - q.x^2/2, with m1 = M(L) as the slope-deflection
// equations give it.  Deflection (downwards, metres), with xi = x/L:
//   w = xi.(1 - xi).(wa.(1 - xi) + wb.xi + wc.xi.(1 - xi)),
// which vanishes at both supports; the bracket is its sign.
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

    double moment(double x, bool atEnd) const { return atEnd ? m1 : m0 + v0 * x - q * (x * x) / 2; }
    double shear(double x) const { return v0 - q * x; }
    double shearAtEnd(double length) const { return v0 - q * length; }
    // The bracket of w as a polynomial in xi: c2.xi^2 + c1.xi + c0.
    double c2() const { return -wc; }
    double c1() const { return wb - wa + wc; }
    double c0() const { return wa; }
    double deflection(double xi) const { return xi * (1 - xi) * ((c2() * xi + c1()) * xi + c0()); }
    bool bends() const { return onPositive != onNegative; } // its sign changes the factor
    void weigh(double positive, double negative)
    {
        onPositive = positive;
        onNegative = negative;
    }
};

// The effect of end rotations ta, tb (clockwise) and a uniform load q.
Term term(const Span &s, double ta, double tb, double q)
{
    Term t;
    const double L = s.length, k = s.stiffness;
    const double fixedEnd = q * (L * L) / 12;
    t.m0 = -fixedEnd + k * (4 * ta + 2 * tb);
    t.m1 = -(fixedEnd + k * (2 * ta + 4 * tb));
    t.v0 = (t.m1 - t.m0) / L + q * L / 2;
    t.q = q;
    t.wa = L * ta;
    t.wb = -L * tb;
    t.wc = q * (L * L) * (L * L) / (24 * s.flexural);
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
enum Case { Applied, G1, G2, OwnQ, RightQ, LeftQ, CaseCount };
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

// Largest and smallest moment of the envelope over the whole span.  Where no
// weighed effect changes sign the envelope is one parabola, so the span is
// cut at their zeros and each piece's vertex and ends are looked at.
void momentExtremes(const Terms &terms, double length, Extreme &largest, Extreme &smallest)
{
    double cuts[2 * CaseCount + 2];
    int count = 0;
    cuts[count++] = 0;
    for (const Term &t : terms)
        if (t.bends())
            count += rootsBetween(-t.q / 2, t.v0, t.m0, 0, length, cuts + count);
    cuts[count++] = length;
    std::sort(cuts, cuts + count);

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
    for (int k = 0; k + 1 < count; ++k) {
        const double lo = cuts[k], hi = cuts[k + 1];
        if (!(hi > lo))
            continue;
        // The parabolas of the largest and of the smallest value on this piece.
        const double middle = (lo + hi) / 2;
        double qHigh = 0, vHigh = 0, qLow = 0, vLow = 0;
        for (const Term &t : terms) {
            const bool positive = t.moment(middle, false) >= 0;
            const double up = positive ? t.onPositive : t.onNegative;
            const double down = positive ? t.onNegative : t.onPositive;
            qHigh += up * t.q;
            vHigh += up * t.v0;
            qLow += down * t.q;
            vLow += down * t.v0;
        }
        // M' = v - q.x vanishes at v/q: a maximum where q > 0, a minimum where q < 0.
        if (qHigh > 0) {
            const double x = vHigh / qHigh;
            if (x > lo && x < hi)
                high.consider(x, envelope(x).max);
        }
        if (qLow < 0) {
            const double x = vLow / qLow;
            if (x > lo && x < hi)
                low.consider(x, envelope(x).min);
        }
        consider(hi);
    }
    largest = high.at;
    smallest = low.at;
}

// A root of the polynomial c (degree 3, c[0] the constant) between lo and
// hi, where it is monotone and changes sign: Newton's steps kept inside the
// bracket, halving it where a step would leave it.
double monotoneRoot(const double *c, double lo, double hi)
{
    auto value = [&](double x) { return ((c[3] * x + c[2]) * x + c[1]) * x + c[0]; };
    auto slope = [&](double x) { return (3 * c[3] * x + 2 * c[2]) * x + c[1]; };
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

// Largest downward deflection of the envelope over the whole span, in
// metres at x = xi.L.  The span is cut where a weighed effect changes sign;
// on each piece the envelope is one quartic xi.(1 - xi).P(xi), whose maximum
// is at an end or where its derivative, a cubic, vanishes.  The cubic is
// monotone between the zeros of its own derivative, so each of its roots is
// bracketed and found to the last bit.
Extreme deflectionMax(const Terms &terms, int count, double length)
{
    double cuts[2 * CaseCount + 2];
    int cutCount = 0;
    cuts[cutCount++] = 0;
    for (int c = 0; c < count; ++c)
        if (terms[c].bends())
            cutCount += rootsBetween(terms[c].c2(), terms[c].c1(), terms[c].c0(), 0, 1, cuts + cutCount);
    cuts[cutCount++] = 1;
    std::sort(cuts, cuts + cutCount);

    auto envelope = [&](double xi) {
        Range r;
        for (int c = 0; c < count; ++c)
            r.add(terms[c].deflection(xi), terms[c]);
        return r.max;
    };
    Best high{{}, true};
    high.consider(0, 0);
    for (int k = 0; k + 1 < cutCount; ++k) {
        const double lo = cuts[k], hi = cuts[k + 1];
        if (!(hi > lo))
            continue;
        const double middle = (lo + hi) / 2;
        double a = 0, b = 0, c = 0; // P(xi) = a.xi^2 + b.xi + c
        for (int t = 0; t < count; ++t) {
            const Term &term = terms[t];
            const double w = term.deflection(middle) >= 0 ? term.onPositive : term.onNegative;
            a += w * term.c2();
            b += w * term.c1();
            c += w * term.c0();
        }
        // d/dxi [xi.(1 - xi).P] = -4a.xi^3 + 3(a - b).xi^2 + 2(b - c).xi + c
        const double derivative[4] = {c, 2 * (b - c), 3 * (a - b), -4 * a};
        double bounds[4];
        int boundCount = 0;
        bounds[boundCount++] = lo;
        boundCount += rootsBetween(3 * derivative[3], 2 * derivative[2], derivative[1], lo, hi,
                                   bounds + boundCount);
        bounds[boundCount++] = hi;
        std::sort(bounds, bounds + boundCount);
        auto slope = [&](double x) {
            return ((derivative[3] * x + derivative[2]) * x + derivative[1]) * x + derivative[0];
        };
        for (int m = 0; m + 1 < boundCount; ++m) {
            const double from = bounds[m], to = bounds[m + 1];
            const double fFrom = slope(from), fTo = slope(to);
            if (to > from && ((fFrom < 0 && fTo > 0) || (fFrom > 0 && fTo < 0))) {
                const double xi = monotoneRoot(derivative, from, to);
                high.consider(xi, envelope(xi));
            }
        }
        high.consider(hi, envelope(hi));
    }
    return {high.at.x == 1 ? length : high.at.x * length, high.at.value};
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
}

bool finite(const Extreme &e) { return std::isfinite(e.x) && std::isfinite(e.value); }

bool allFinite(const DesignResults &d)
{
    bool ok = true;
    auto check = [&](const QList<double> &values) {
        for (double v : values)
            ok = ok && std::isfinite(v);
    };
    auto stations = [&](const std::array<EnvelopeStation, EnvelopeStationCount> &list) {
        for (const EnvelopeStation &s : list)
            ok = ok && std::isfinite(s.x) && std::isfinite(s.momentMax) && std::isfinite(s.momentMin)
                 && std::isfinite(s.shearMax) && std::isfinite(s.shearMin);
    };
    check(d.reactions);
    check(d.ultimate.reactionsMax);
    check(d.ultimate.reactionsMin);
    check(d.service.reactionsMax);
    check(d.service.reactionsMin);
    for (const CharacteristicSpan &s : d.spans)
        ok = ok && finite(s.maxMoment) && finite(s.maxDeflection) && std::isfinite(s.spanOverDeflection);
    for (const UltimateSpan &s : d.ultimate.spans) {
        stations(s.stations);
        ok = ok && finite(s.maxMoment) && finite(s.minMoment);
    }
    for (const ServiceSpan &s : d.service.spans) {
        stations(s.stations);
        ok = ok && finite(s.maxDeflection);
    }
    return ok;
}

// Every list at its full size, every value 0, in the room the lists already
// have.
void clear(DesignResults &d, int n)
{
    d.computed = false;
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

// Fixed-end moments of a load pattern, into a right-hand side.
std::vector<double> loadSide(const std::vector<Span> &spans, const std::vector<double> &load)
{
    const size_t n = spans.size();
    std::vector<double> side(n + 1, 0.0);
    for (size_t i = 0; i < n; ++i) {
        const double fixedEnd = load[i] * (spans[i].length * spans[i].length) / 12;
        side[i] += fixedEnd;
        side[i + 1] -= fixedEnd;
    }
    return side;
}

// The characteristic calculation as the solver left it: reactions, and each
// span's largest moment and deflection.
void characteristicValues(const BeamModel &beam, const BeamResults &r, const std::vector<Span> &spans,
                          DesignResults &out)
{
    const int n = int(spans.size());
    for (int k = 0; k <= n; ++k)
        out.reactions[k] = (k < n ? r.spans[k].shearLeft : 0.0)
                           - (k > 0 ? r.spans[k - 1].stationShear[StationCount - 1] : 0.0);
    for (int i = 0; i < n; ++i) {
        const SpanResults &s = r.spans[i];
        const Span &geometry = spans[size_t(i)];
        Terms one{}; // the others weigh nothing
        one[0] = term(geometry, r.rotation[i], r.rotation[i + 1], beam.span(i + 1).characteristicLoad());
        // The moments and shear as the solver left them, so that an end's
        // value is the very one of the results.
        one[0].m0 = s.momentLeft;
        one[0].m1 = s.momentRight;
        one[0].v0 = s.shearLeft;
        one[0].weigh(1, 1);
        CharacteristicSpan &span = out.spans[i];
        Extreme smallest;
        momentExtremes(one, geometry.length, span.maxMoment, smallest);
        const Extreme f = deflectionMax(one, 1, geometry.length);
        span.maxDeflection = {f.x, f.value * 1000};
        span.spanOverDeflection = f.value > 0 ? geometry.length / f.value : 0.0;
    }
}

// Every load case's effect on every span, from the beam's one stiffness
// matrix: the applied moments, G1 and G2 solved over the whole beam, and the
// Q of each span in constant time.
class Superposition
{
public:
    Superposition(const BeamModel &beam, const std::vector<Span> &spans)
        : m_spans(spans), m_count(spans.size())
    {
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
        solveWith(m_forward, m_coupling, applied);
        std::vector<double> permanent1 = loadSide(spans, g1), permanent2 = loadSide(spans, g2);
        solveWith(m_forward, m_coupling, permanent1);
        solveWith(m_forward, m_coupling, permanent2);
        variableAlone(q);

        m_terms.resize(m_count);
        for (size_t i = 0; i < m_count; ++i) {
            const Span &s = spans[i];
            Terms &t = m_terms[i];
            t[Applied] = term(s, applied[i], applied[i + 1], 0);
            t[G1] = term(s, permanent1[i], permanent1[i + 1], g1[i]);
            t[G2] = term(s, permanent2[i], permanent2[i + 1], g2[i]);
            t[OwnQ] = term(s, m_start[i], m_end[i], q[i]);
            t[RightQ] = term(s, m_towardsRight[i], 1, 0);   // end node at 1
            t[LeftQ] = term(s, 1, m_towardsLeft[i + 1], 0); // start node at 1
        }
    }

    // The factors of one limit state, for everything that follows.
    void weigh(const Factors &f)
    {
        for (size_t i = 0; i < m_count; ++i)
            weighTerms(m_terms[i], f, m_right[i], m_left[i]);
    }

    const Terms &terms(size_t span) const { return m_terms[span]; }

    // The reaction at node k: the shear just right of it less the one just
    // left of it.  The Q of the two spans beside the node act directly;
    // those further right reach both spans through the shape of the span to
    // the right, those further left through that of the span to the left.
    Range reaction(size_t node) const
    {
        const Terms *after = node < m_count ? &m_terms[node] : nullptr;
        const Terms *before = node > 0 ? &m_terms[node - 1] : nullptr;
        const double beforeLength = before ? m_spans[node - 1].length : 0.0;
        Range sum;
        for (Case c : {Applied, G1, G2})
            sum.add((after ? (*after)[c].v0 : 0.0) - (before ? (*before)[c].shearAtEnd(beforeLength) : 0.0),
                    after ? (*after)[c] : (*before)[c]);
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

    void stations(size_t span, std::array<EnvelopeStation, EnvelopeStationCount> &out) const
    {
        const double L = m_spans[span].length;
        for (int j = 0; j < EnvelopeStationCount; ++j) {
            const double x = stationAbscissa(j, L);
            const bool atEnd = j == LastStation;
            Range moment, shear;
            for (const Term &t : m_terms[span]) {
                moment.add(t.moment(x, atEnd), t);
                shear.add(t.shear(x), t);
            }
            out[size_t(j)] = {x, moment.max, moment.min, shear.max, shear.min};
        }
    }

private:
    // The pivots of the elimination run forwards (node i with the nodes
    // before it condensed into it) and backwards (with those after it).
    void eliminate()
    {
        std::vector<double> diagonal(m_count + 1, 0.0);
        m_coupling.assign(m_count, 0.0);
        for (size_t i = 0; i < m_count; ++i) {
            diagonal[i] += 4 * m_spans[i].stiffness;
            diagonal[i + 1] += 4 * m_spans[i].stiffness;
            m_coupling[i] = 2 * m_spans[i].stiffness;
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
            const double fixedEnd = q[i] * (m_spans[i].length * m_spans[i].length) / 12;
            const double a = m_forward[i], b = m_backward[i + 1], u = m_coupling[i];
            const double determinant = a * b - u * u;
            m_start[i] = fixedEnd * (b + u) / determinant;
            m_end[i] = -fixedEnd * (a + u) / determinant;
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

    const std::vector<Span> &m_spans;
    size_t m_count;
    std::vector<double> m_coupling, m_forward, m_backward;
    std::vector<double> m_start, m_end, m_towardsRight, m_towardsLeft;
    std::vector<Signed> m_right, m_left;
    std::vector<Terms> m_terms;
};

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
    clear(out, n);
    if (!r.warnings.isEmpty() || r.rotation.size() != n + 1)
        return;
    // std::max and std::min would quietly drop a factor that is no number.
    const PartialFactors &f = beam.factors;
    for (double factor : {f.gammaG1, f.gammaG1Fav, f.gammaG2, f.gammaG2Fav, f.gammaQ, f.gammaQFav})
        if (!std::isfinite(factor))
            return;
    out.computed = true;
    if (n == 0)
        return; // one node, carrying nothing

    std::vector<Span> spans(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i)
        spans[size_t(i)] = {beam.span(i + 1).length, r.spans[i].stiffness, r.effectiveModulus * r.spans[i].inertia};
    characteristicValues(beam, r, spans, out);

    Superposition cases(beam, spans);
    auto reactions = [&](QList<double> &largest, QList<double> &smallest) {
        for (int k = 0; k <= n; ++k) {
            const Range reaction = cases.reaction(size_t(k));
            largest[k] = reaction.max;
            smallest[k] = reaction.min;
        }
    };
    cases.weigh(ultimateFactors(beam.factors));
    reactions(out.ultimate.reactionsMax, out.ultimate.reactionsMin);
    for (int i = 0; i < n; ++i) {
        UltimateSpan &span = out.ultimate.spans[i];
        cases.stations(size_t(i), span.stations);
        momentExtremes(cases.terms(size_t(i)), spans[size_t(i)].length, span.maxMoment, span.minMoment);
    }

    cases.weigh(ServiceFactors);
    reactions(out.service.reactionsMax, out.service.reactionsMin);
    for (int i = 0; i < n; ++i) {
        ServiceSpan &span = out.service.spans[i];
        cases.stations(size_t(i), span.stations);
        const Extreme f = deflectionMax(cases.terms(size_t(i)), CaseCount, spans[size_t(i)].length);
        span.maxDeflection = {f.x, f.value * 1000};
    }

    // Loads or factors past the range of doubles leave nothing but zeros,
    // as a calculation with warnings does.
    if (!allFinite(out))
        clear(out, n);
}

} // namespace velbo
