#include "calc/SpanForces.h"

namespace velbo {

namespace {

template <typename Each>
double sum(const QList<SpanLoad> &loads, const CategoryWeights &w, Each each)
{
    double total = 0;
    for (const SpanLoad &load : loads) {
        const double weight = w.of(load.category);
        if (weight != 0)
            total += weight * each(load);
    }
    return total;
}

} // namespace

EndMoments extraFixedEndMoments(const QList<SpanLoad> &loads, double length, const CategoryWeights &w)
{
    EndMoments m;
    for (const SpanLoad &load : loads) {
        const double weight = w.of(load.category);
        if (weight == 0)
            continue;
        const EndMoments one = spanload::fixedEndMoments(load, length);
        m.left += weight * one.left;
        m.right += weight * one.right;
    }
    return m;
}

double extraLeftReaction(const QList<SpanLoad> &loads, double length, const CategoryWeights &w)
{
    return sum(loads, w, [&](const SpanLoad &l) { return spanload::leftReaction(l, length); });
}

double extraForceBefore(const QList<SpanLoad> &loads, double x, const CategoryWeights &w)
{
    return sum(loads, w, [&](const SpanLoad &l) { return spanload::forceBefore(l, x); });
}

double extraMomentBefore(const QList<SpanLoad> &loads, double x, const CategoryWeights &w)
{
    return sum(loads, w, [&](const SpanLoad &l) { return spanload::momentBefore(l, x); });
}

double extraTotal(const QList<SpanLoad> &loads, const CategoryWeights &w)
{
    return sum(loads, w, [](const SpanLoad &l) { return l.total(); });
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

} // namespace velbo
