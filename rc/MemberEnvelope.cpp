// One member's envelope between stations.
#include "rc/MemberEnvelope.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace velbo::reinforcement {

namespace {

// Halving stops when the two sides are this close (m): a hundredth of a
// millimetre, far below the centimetres lengths are given in.
constexpr double resolution = 1e-5;

// Halves [lo, hi], where `atLo(lo)` holds and `atLo(hi)` does not, until the
// two are `resolution` apart: the point between them where it stops holding.
template <class Holds>
std::pair<double, double> halve(double lo, double hi, Holds atLo)
{
    while (hi - lo > resolution) {
        const double mid = lo + (hi - lo) / 2;
        if (mid <= lo || mid >= hi)
            break;
        (atLo(mid) ? lo : hi) = mid;
    }
    return {lo, hi};
}

} // namespace

double MemberEnvelope::shear(double from, double to, bool openFrom, bool openTo) const
{
    const EnvelopeRange r = m_query.shears(m_member, from, to, openFrom, openTo);
    return std::max(std::abs(r.max), std::abs(r.min)) * m_units.newton;
}

EnvelopeRange MemberEnvelope::moments(double from, double to) const
{
    const EnvelopeRange r = m_query.moments(m_member, from, to);
    return {r.max * m_units.newtonMillimetre, r.min * m_units.newtonMillimetre};
}

double MemberEnvelope::lastExceeding(double from, double to, const Exceeds &exceeds)
{
    if (!(to >= from) || !exceeds(from, to))
        return from;
    if (exceeds(to, to))
        return to;
    return halve(from, to, [&](double t) { return exceeds(t, to); }).second;
}

double MemberEnvelope::firstExceeding(double from, double to, const Exceeds &exceeds)
{
    if (!(to >= from) || !exceeds(from, to))
        return to;
    if (exceeds(from, from))
        return from;
    return halve(from, to, [&](double t) { return !exceeds(from, t); }).first;
}

} // namespace velbo::reinforcement
