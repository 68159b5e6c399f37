#include "calc/SpanForces.h"

#include <algorithm>

namespace velbo {

namespace {

template <typename Each>
double sum(const QList<SpanLoad> &loads, Each each)
{
    double total = 0;
    for (const SpanLoad &load : loads)
        total += each(load);
    return total;
}

} // namespace

EndMoments extraFixedEndMoments(const QList<SpanLoad> &loads, double length)
{
    EndMoments m;
    for (const SpanLoad &load : loads) {
        const EndMoments one = spanload::fixedEndMoments(load, length);
        m.left += one.left;
        m.right += one.right;
    }
    return m;
}

double extraLeftReaction(const QList<SpanLoad> &loads, double length)
{
    return sum(loads, [&](const SpanLoad &l) { return spanload::leftReaction(l, length); });
}

double extraForceBefore(const QList<SpanLoad> &loads, double x)
{
    return sum(loads, [&](const SpanLoad &l) { return spanload::forceBefore(l, x); });
}

double extraMomentBefore(const QList<SpanLoad> &loads, double x)
{
    return sum(loads, [&](const SpanLoad &l) { return spanload::momentBefore(l, x); });
}

double extraTotal(const QList<SpanLoad> &loads)
{
    return sum(loads, [](const SpanLoad &l) { return l.total(); });
}

double spanDeflectionAt(const SpanEntry &span, double EI, double thetaLeft, double thetaRight, double x)
{
    const double L = span.length;
    if (!(L > 0))
        return 0;
    const double xi = x / L;
    double w = L * (thetaLeft * (xi - 2 * xi * xi + xi * xi * xi) + thetaRight * (xi * xi * xi - xi * xi));
    if (!(EI > 0))
        return w;
    w += span.characteristicLoad() * (L * L) * (L * L) * xi * xi * (1 - xi) * (1 - xi) / (24 * EI);
    if (span.loads.isEmpty())
        return w;
    // The point and partial loads on the span held fixed at both ends:
    // E.I.w'' = -M with M = m0 + v0.x - (the loads left of x, about x).
    const EndMoments fixedEnd = extraFixedEndMoments(span.loads, L);
    const double m0 = -fixedEnd.left;
    const double v0 = (fixedEnd.left - fixedEnd.right) / L + extraLeftReaction(span.loads, L);
    double integral = 0;
    for (const SpanLoad &load : span.loads)
        integral += spanload::secondIntegral(load, x);
    return w - (m0 * (x * x) / 2 + v0 * (x * x * x) / 6 - integral) / EI;
}

double cantileverDeflectionAt(const Cantilever &c, BeamEnd end, double EI, double theta, double x)
{
    const double L = c.length;
    const double s = end == LeftEnd ? L - x : x; // from the support
    double w = (end == LeftEnd ? -s : s) * theta;
    if (EI > 0) {
        const double q = c.characteristicLoad(), P = c.characteristicTipLoad();
        w += q * (s * s) * (6 * L * L - 4 * L * s + s * s) / (24 * EI) + P * (s * s) * (3 * L - s) / (6 * EI);
    }
    return w;
}

QList<double> loadBreaks(const SpanEntry &span)
{
    QList<double> breaks;
    for (const SpanLoad &l : span.loads)
        for (double x : {l.a, l.kind == SpanLoad::Partial ? l.b : l.a})
            if (x > 0 && x < span.length && !breaks.contains(x))
                breaks << x;
    std::sort(breaks.begin(), breaks.end());
    return breaks;
}

double momentAt(const SpanEntry &span, const SpanResults &r, double x)
{
    if (x == span.length)
        return r.momentRight;
    const double q = span.characteristicLoad();
    return r.momentLeft + r.shearLeft * x - q * (x * x) / 2 - extraMomentBefore(span.loads, x);
}

double shearAt(const SpanEntry &span, const SpanResults &r, double x)
{
    const double q = span.characteristicLoad();
    if (x == span.length)
        return r.shearLeft - q * x - extraTotal(span.loads);
    return r.shearLeft - q * x - extraForceBefore(span.loads, x);
}

double shearAfter(const SpanEntry &span, const SpanResults &r, double x)
{
    double passed = 0;
    for (const SpanLoad &load : span.loads)
        if (load.kind == SpanLoad::Point && load.a == x && x != span.length)
            passed += load.value;
    return shearAt(span, r, x) - passed;
}

MemberForces::MemberForces(const SpanEntry &span, const SpanResults &results)
    : m_span(span), m_results(results), m_loads(span.loads)
{
}

double MemberForces::momentAt(double x) const
{
    if (x == m_span.length)
        return m_results.momentRight;
    const double q = m_span.characteristicLoad();
    return m_results.momentLeft + m_results.shearLeft * x - q * (x * x) / 2 - m_loads.momentBefore(x);
}

double MemberForces::shearAt(double x) const
{
    const double q = m_span.characteristicLoad();
    return m_results.shearLeft - q * x - (x == m_span.length ? m_loads.total() : m_loads.forceBefore(x));
}

double MemberForces::shearAfter(double x) const
{
    if (x == m_span.length)
        return shearAt(x);
    return m_results.shearLeft - m_span.characteristicLoad() * x - m_loads.forceAfter(x);
}

} // namespace velbo
