/*
 * Turns a solved beam into members, gives each load case's effect on one span or cantilever, and
 * finds the exact extremes of the weighed envelope of those effects. membersOf builds each Span
 * through spanOf, which sorts a span's point and partial loads by category once. term and
 * cantileverTerm turn end rotations and loads into a Term, and weighTerms then sets its factors.
 * The cut and extreme functions read those factors through bends(), onPositive and onNegative, so
 * terms must be weighed first: an unweighed term has 0 and 0 and is neither cut at nor counted.
 * Between two cuts each envelope is one polynomial, so only piece ends and vertices need looking
 * at.
 */
#include "calc/LoadCases.h"

#include "calc/Polynomials.h"
#include "calc/SpanForces.h"

#include <algorithm>
#include <cmath>

namespace velbo::loadcases {

namespace {

// Adds sum of e[k].u^k, u = 1 - xi, to the coefficients of xi^k.
void addMirrored(const std::array<double, 5> &e, std::array<double, 5> &c)
{
    // Row k holds C(k, j). (1 - xi)^k expands to the sum of C(k, j).(-xi)^j, hence the sign that
    // alternates with j.
    static constexpr int Binomial[5][5] = {{1}, {1, 1}, {1, 2, 1}, {1, 3, 3, 1}, {1, 4, 6, 4, 1}};
    for (int k = 0; k < 5; ++k)
        for (int j = 0; j <= k; ++j)
            c[size_t(j)] += e[size_t(k)] * Binomial[k][j] * ((j % 2) ? -1.0 : 1.0);
}

} // namespace

double stationAbscissa(int j, double length)
{
    // The support is returned exactly rather than as j.L/LastStation, which could miss the span's
    // length in the last bit.
    if (j == LastStation)
        return length;
    // For example j = 8 gives 2.L/5, the solver's own expression, and not 8.L/LastStation, which
    // may round differently.
    return j % 4 == 0 ? (j / 4) * length / 5 : j * length / LastStation;
}

void breaksOf(const LoadSums *loads, double length, std::vector<double> &out)
{
    // The result is emptied even when there are no loads, so a reused vector never keeps an
    // earlier span's breaks.
    out.clear();
    if (!loads)
        return;
    const std::vector<double> &places = loads->places();
    // upper_bound skips places at or before 0 and lower_bound stops before length, so only places
    // strictly inside (0, length) are kept. This relies on places() being sorted.
    const auto first = std::upper_bound(places.begin(), places.end(), 0.0);
    const auto last = std::lower_bound(first, places.end(), length);
    out.assign(first, last);
}

Span spanOf(double length, double stiffness, double flexural, const QList<SpanLoad> &loads)
{
    Span s{length, stiffness, flexural, nullptr};
    if (loads.isEmpty())
        return s;
    // A span without point or partial loads keeps a null pointer, and the sets are built only for
    // spans that have some.
    auto sets = std::make_unique<SpanLoadSets>();
    sets->all = {loads, LoadSums(loads)};
    for (const SpanLoad &l : loads)
        sets->byCategory[size_t(l.category)].list << l;
    // An empty category gets no sums; Span::of reports it as null.
    for (Loads &category : sets->byCategory)
        if (!category.list.isEmpty())
            category.sums = LoadSums(category.list);
    breaksOf(&sets->all.sums, length, sets->breaks);
    s.loads = std::move(sets);
    return s;
}

Members membersOf(const BeamModel &beam, const BeamResults &r)
{
    Members m;
    const int n = int(r.spans.size());
    m.spans.resize(size_t(n));
    static const QList<SpanLoad> none;
    for (int i = 0; i < n; ++i) {
        // A span that the results have but the model's list lacks gets no loads.
        const QList<SpanLoad> &loads = i < beam.spans.size() ? beam.spans[i].loads : none;
        // beam.span is asked with a 1-based number, while the results are indexed from 0.
        m.spans[size_t(i)] = spanOf(beam.span(i + 1).length, r.spans[i].stiffness,
                                    r.effectiveModulus * r.spans[i].inertia, loads);
    }
    // A cantilever has no stiffness and no load list: its own load enters cantileverTerm as q and
    // P.
    for (BeamEnd end : {LeftEnd, RightEnd})
        if (r.cantilevers[end])
            m.cantilevers[end] = spanOf(beam.cantilevers[end].length, 0,
                                        r.effectiveModulus * r.cantilevers[end]->inertia, none);
    return m;
}

Term term(const Span &s, double ta, double tb, double q, const Loads *loads)
{
    Term t;
    const double L = s.length, k = s.stiffness;
    // These are the fixed-end moments of the uniform load. For example q = 10 and L = 6 give 30 at
    // each end.
    const double fixedEnd = q * (L * L) / 12;
    if (!loads) {
        t.m0 = -fixedEnd + k * (4 * ta + 2 * tb);
        t.m1 = -(fixedEnd + k * (2 * ta + 4 * tb));
        // v0 is chosen so that M(L) = m0 + v0.L - q.L^2/2 equals m1.
        t.v0 = (t.m1 - t.m0) / L + q * L / 2;
    } else {
        const EndMoments extra = extraFixedEndMoments(loads->list, L);
        const double reaction = extraLeftReaction(loads->list, L);
        t.m0 = -(fixedEnd + extra.left) + k * (4 * ta + 2 * tb);
        t.m1 = -(fixedEnd + extra.right + k * (2 * ta + 4 * tb));
        t.v0 = (t.m1 - t.m0) / L + q * L / 2 + reaction;
        t.loads = &loads->sums;
        t.e0 = -extra.left;
        // Equilibrium of the loads alone on a fixed span: e1 is their left reaction, and the end
        // moments' difference over L corrects it.
        t.e1 = (extra.left - extra.right) / L + reaction;
        t.length = L;
        t.flexural = s.flexural;
    }
    t.q = q;
    t.wa = L * ta;
    t.wb = -L * tb;
    // For the uniform load this is q.L^4/24E'I, the coefficient of xi.(1 - xi) inside the bracket
    // of w.
    t.wc = q * (L * L) * (L * L) / (24 * s.flexural);
    return t;
}

Term cantileverTerm(const Span &s, BeamEnd end, double theta, double q, double P)
{
    Term t;
    // For example P = 2, q = 3 and c = 2 give a hogging of 4 + 6 = 10 at the support.
    const double c = s.length, hogging = P * c + q * (c * c) / 2;
    t.q = q;
    if (end == LeftEnd) {
        t.m0 = 0;
        // On a left cantilever the tip is at x = 0, so the moment starts at 0 and the shear just
        // right of the tip is -P.
        t.v0 = -P;
        t.m1 = -hogging;
    } else {
        t.m0 = -hogging;
        // On a right cantilever the support is at x = 0. v0 = P + q.c makes M(c) = -P.c - q.c^2/2
        // + (P + q.c).c - q.c^2/2 vanish at the tip.
        t.v0 = P + q * c;
        t.m1 = 0;
    }
    // With u the distance from the support over c: the turn gives
    // -c.theta.u on the left, +c.theta.u on the right; the loads
    // q.c^4.u^2.(6 - 4u + u^2)/24EI and P.c^3.u^2.(3 - u)/6EI.
    std::array<double, 5> e{};
    // As a check, at the tip u = 1 the tip load gives (3 - 1).tip = P.c^3/3EI, and the uniform
    // load gives (6 - 4 + 1).uniform = q.c^4/8EI.
    e[1] = (end == LeftEnd ? -c : c) * theta;
    if (q != 0 || P != 0) {
        const double uniform = q * (c * c) * (c * c) / (24 * s.flexural), tip = P * (c * c * c) / (6 * s.flexural);
        e[2] = 6 * uniform + 3 * tip;
        e[3] = -4 * uniform - tip;
        e[4] = uniform;
    }
    t.quartic = true;
    // u runs from the support: on a right cantilever that is xi itself, and on a left one u = 1 -
    // xi, which addMirrored turns into powers of xi.
    if (end == RightEnd)
        t.d = e;
    else
        addMirrored(e, t.d);
    return t;
}

std::vector<double> pieceEnds(const Span &s, double scale)
{
    std::vector<double> ends{0};
    for (double x : s.breaks())
        ends.push_back(x / scale);
    ends.push_back(s.length / scale);
    return ends;
}

namespace {

// The span's piece ends, and for each term whose sign changes its factor the
// places `roots(moment polynomial, lo, hi, out)` adds on each of the term's
// own pieces (where none of its loads begins or ends), in order.
template <class Roots>
std::vector<double> cutsOf(const Terms &terms, const Span &span, Roots roots)
{
    const double length = span.length;
    // The cuts start with the span's piece ends, so each piece between two consecutive cuts is one
    // polynomial for every term.
    std::vector<double> cuts = pieceEnds(span, 1), own;
    for (const Term &t : terms) {
        // A term taken with the same factor either way has no sign that matters, so it needs no
        // cuts.
        if (!t.bends())
            continue;
        breaksOf(t.loads, length, own);
        own.insert(own.begin(), 0);
        own.push_back(length);
        for (size_t p = 0; p + 1 < own.size(); ++p) {
            const double lo = own[p], hi = own[p + 1];
            // No load of this term begins or ends inside (lo, hi), so the polynomial at the middle
            // holds on the whole piece.
            roots(t.momentPolynomial((lo + hi) / 2), lo, hi, cuts);
        }
    }
    // Cuts are sorted but may repeat; the callers skip pieces of zero width.
    std::sort(cuts.begin(), cuts.end());
    return cuts;
}

} // namespace

std::vector<double> momentCuts(const Terms &terms, const Span &span)
{
    // Where a term's moment crosses 0.
    return cutsOf(terms, span, [](const std::array<double, 3> &c, double lo, double hi, std::vector<double> &out) {
        double roots[2];
        // The quadratic is passed highest coefficient first; at most two roots come back.
        const int found = rootsBetween(c[2], c[1], c[0], lo, hi, roots);
        out.insert(out.end(), roots, roots + found);
    });
}

std::vector<double> shearCuts(const Terms &terms, const Span &span)
{
    // A term's shear is a line on each of its own pieces; where it crosses
    // 0, the factor it is taken with changes.
    return cutsOf(terms, span, [](const std::array<double, 3> &c, double lo, double hi, std::vector<double> &out) {
        // With no uniform load on the piece the shear is constant and cannot cross 0 inside it.
        if (c[2] == 0)
            return;
        // The shear is the moment's derivative c1 + 2.c2.x, which is 0 at this place. Ends are
        // excluded because they are already cuts.
        const double root = -c[1] / (2 * c[2]);
        if (root > lo && root < hi)
            out.push_back(root);
    });
}

Range shearExtremes(const Terms &terms, const Span &span, const std::vector<double> &cuts, double from, double to,
                    bool openFrom, bool openTo)
{
    const double length = span.length;
    from = std::clamp(from, 0.0, length);
    to = std::clamp(to, from, length);
    Range out;
    bool any = false;
    auto consider = [&](double x, bool left, bool right) {
        // Just left of x and just right of it; a member's end has one side.
        for (int side = 0; side < 2; ++side) {
            // At 0 and at the span's end only side 0 is taken, which the lines below evaluate as
            // the side inside the member.
            if ((x == 0 && side == 1) || (x == length && side == 1) || !(side == 0 ? left : right))
                continue;
            Range r;
            for (const Term &t : terms)
                r.add(x == length ? t.shearAtEnd(length) : x == 0 || side == 0 ? t.shear(x) : t.shearAfter(x), t);
            // The first side seen starts the range; later sides widen it.
            out = any ? Range{std::max(out.max, r.max), std::min(out.min, r.min)} : r;
            any = true;
        }
    };
    // At a member's start the only side is the one right of it, which
    // shear(0) gives as side 0.
    consider(from, !openFrom || from == 0, true);
    // Only cuts strictly inside (from, to) are visited, because the two ends are considered on
    // their own.
    const auto first = std::upper_bound(cuts.begin(), cuts.end(), from);
    const auto last = std::lower_bound(first, cuts.end(), to);
    for (auto it = first; it != last; ++it)
        consider(*it, true, true);
    // A stretch of zero width is looked at only at from.
    if (to > from)
        consider(to, true, !openTo);
    return out;
}

void momentExtremes(const Terms &terms, const Span &span, double from, double to, Extreme &largest,
                    Extreme &smallest)
{
    // The cuts are made here on each call; callers that ask many stretches should make them once
    // with momentCuts.
    momentExtremes(terms, span, momentCuts(terms, span), from, to, largest, smallest);
}

void momentExtremes(const Terms &terms, const Span &span, const std::vector<double> &allCuts, double from,
                    double to, Extreme &largest, Extreme &smallest)
{
    const double length = span.length;
    from = std::clamp(from, 0.0, length);
    to = std::clamp(to, from, length);
    // The whole span's cuts as they are; a stretch's are those inside it,
    // with its ends.
    const bool whole = !(from > 0 || to < length);
    // For a whole span the cuts already begin at 0 and end at the length, since they include the
    // piece ends.
    const auto first = whole ? allCuts.begin() : std::upper_bound(allCuts.begin(), allCuts.end(), from);
    const auto last = whole ? allCuts.end() : std::lower_bound(first, allCuts.end(), to);
    const size_t count = size_t(last - first) + (whole ? 0 : 2);
    auto cut = [&](size_t k) {
        if (whole)
            return first[ptrdiff_t(k)];
        // For a stretch, index 0 is from, the last index is to, and the inner cuts lie between
        // them.
        return k == 0 ? from : k + 1 == count ? to : first[ptrdiff_t(k - 1)];
    };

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
    consider(from);
    for (size_t k = 0; k + 1 < count; ++k) {
        const double lo = cut(k), hi = cut(k + 1);
        // Repeated cuts make empty pieces, which are skipped.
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
            // The sign at the middle holds on the whole piece, because cuts were placed where any
            // bending term crosses 0.
            const bool positive = (c[2] * middle + c[1]) * middle + c[0] >= 0;
            const double up = positive ? t.onPositive : t.onNegative;
            const double down = positive ? t.onNegative : t.onPositive;
            // Only the x^2 and x coefficients are summed: the vertex needs nothing else, and its
            // value is taken again from envelope.
            aHigh += up * c[2];
            bHigh += up * c[1];
            aLow += down * c[2];
            bLow += down * c[1];
        }
        // M' = b + 2a.x vanishes at -b/2a: a maximum where a < 0, a minimum where a > 0.
        if (aHigh < 0) {
            // For example aHigh = -5 and bHigh = 30 put the vertex at x = 3, which counts only
            // when it lies strictly inside the piece.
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


DeflectionExtremes deflectionExtremes(const Terms &terms, int count, const Span &span)
{
    const double length = span.length;
    // These cuts are in xi, from 0 to 1, so that the quartic's coefficients stay in xi.
    std::vector<double> cuts = pieceEnds(span, length), own;
    for (int c = 0; c < count; ++c) {
        // Only the first `count` terms take part, both in the cuts and in the envelope.
        const Term &t = terms[size_t(c)];
        if (!t.bends())
            continue;
        double roots[4];
        if (!t.quartic && !t.loads) {
            // Without loads, the sign of w is the sign of its bracket, because xi.(1 - xi) is
            // never negative on [0, 1].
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
            // A cantilever's quartic has no loads, so its own pieces are just [0, 1].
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
        // The roots of each sum's derivative are given to both high and low; a point that is not
        // an extreme of one sum changes nothing there.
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

Factors ultimateFactors(const PartialFactors &f)
{
    // For example a factor of 1.3 with a favourable one of 1.0 gives Up 1.3 and Down 1.0,
    // whichever way round they are typed.
    return {std::max(f.gammaG1, f.gammaG1Fav), std::min(f.gammaG1, f.gammaG1Fav),
            std::max(f.gammaG2, f.gammaG2Fav), std::min(f.gammaG2, f.gammaG2Fav),
            std::max(f.gammaQ, f.gammaQFav), std::min(f.gammaQ, f.gammaQFav)};
}

void weighTerms(Terms &terms, const Factors &f, const Signed &right, const Signed &left)
{
    terms[Applied].weigh(1, 1);
    terms[G1].weigh(f.g1Up, f.g1Down);
    terms[G2].weigh(f.g2Up, f.g2Down);
    terms[OwnQ].weigh(f.qUp, f.qDown);
    // When the shape's effect is positive, cases with positive coefficients are unfavourable and
    // take qUp, and cases with negative ones take qDown. For example positive 0.4, negative -0.1,
    // qUp 1.5 and qDown 0 give 0.6 and -0.15.
    terms[RightQ].weigh(f.qUp * right.positive + f.qDown * right.negative,
                        f.qUp * right.negative + f.qDown * right.positive);
    terms[LeftQ].weigh(f.qUp * left.positive + f.qDown * left.negative,
                       f.qUp * left.negative + f.qDown * left.positive);
    terms[LeftCantileverQ].weigh(f.qUp, f.qDown);
    terms[RightCantileverQ].weigh(f.qUp, f.qDown);
}

void solveWith(const std::vector<double> &pivot, const std::vector<double> &coupling, std::vector<double> &x)
{
    // pivot must hold n + 1 values, none of them 0; coupling needs n values and x needs n + 1.
    const size_t n = pivot.size() - 1;
    // In the forward pass each row takes off the previous row's multiple, with coupling[i - 1]
    // linking unknowns i - 1 and i.
    for (size_t i = 1; i <= n; ++i)
        x[i] -= coupling[i - 1] * x[i - 1] / pivot[i - 1];
    x[n] /= pivot[n];
    // The back substitution counts down from n - 1 to 0 with an unsigned index, and stops before
    // it wraps.
    for (size_t i = n; i-- > 0;)
        x[i] = (x[i] - coupling[i] * x[i + 1]) / pivot[i];
}

double cantileverMoment(BeamEnd end, double length, double q, double P)
{
    const double hogging = P * length + q * (length * length) / 2;
    // A load on the left cantilever turns its support anticlockwise, hence the negative sign. A
    // load on the right one turns it clockwise.
    return end == LeftEnd ? -hogging : hogging;
}

} // namespace velbo::loadcases
