// The SLU envelope of one member asked between its stations, in N and N·mm:
// the largest shear over a stretch, the moments over a stretch, and where
// along a stretch a demand stops (or starts) exceeding a resistance.
//
// The extremes over a stretch are exact (calc/EnvelopeQuery.h).  Where a
// demand ends is found by halving the stretch: "some point of [t, to]
// exceeds" only turns from true to false as t grows, so the bisection ends
// on two abscissas a hundredth of a millimetre apart, and the one returned
// is the side that keeps the design safe.
#pragma once

#include "calc/EnvelopeQuery.h"
#include "rc/MemberStations.h"

#include <functional>

namespace velbo::reinforcement {

class MemberEnvelope
{
public:
    MemberEnvelope(const EnvelopeQuery &query, Member member, double length, const ForceUnits &units)
        : m_query(query), m_member(member), m_length(length), m_units(units)
    {}

    double length() const { return m_length; }

    // The largest |V| over [from, to] (m), both sides of a point load
    // standing in it or at its ends, in N; an `open` end counts its inner
    // side only.
    double shear(double from, double to, bool openFrom = false, bool openTo = false) const;

    // The largest and smallest moment over [from, to] (m), in N·mm.
    EnvelopeRange moments(double from, double to) const;

    // Whether some point of a stretch [a, b] asks more than it is given.
    using Exceeds = std::function<bool(double a, double b)>;

    // The last abscissa of [from, to] from which on something exceeds: the
    // least t found with nothing exceeding over [t, to] beyond it, so never
    // short of the true one.  `from` when nothing does.
    static double lastExceeding(double from, double to, const Exceeds &exceeds);
    // The first abscissa of [from, to] up to which something exceeds, never
    // past the true one; `to` when nothing does.
    static double firstExceeding(double from, double to, const Exceeds &exceeds);

private:
    const EnvelopeQuery &m_query;
    Member m_member;
    double m_length;
    ForceUnits m_units;
};

} // namespace velbo::reinforcement
