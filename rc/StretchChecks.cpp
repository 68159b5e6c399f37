// Bending between the stations.
#include "rc/StretchChecks.h"

#include <algorithm>
#include <cmath>

namespace velbo::reinforcement {

QList<BendingFailure> bendingFailures(const MemberState &member, const QList<ResistanceStep> &steps,
                                      const QList<StirrupStretch> &zones, const MemberEnvelope &envelope,
                                      double newtonMillimetre, double negligible)
{
    QList<BendingFailure> out;
    for (const ResistanceStep &step : steps) {
        for (const StirrupStretch &zone : zones) {
            const double lo = std::max(step.from, zone.from), hi = std::min(step.to, zone.to);
            if (!(hi > lo))
                continue;
            const double a1 = std::max(0.0, shiftLength(member.depth, zone.resistance.cotTheta)) / 1000;
            const EnvelopeRange shifted = envelope.moments(lo - a1, hi + a1);
            for (bool sagging : {true, false}) {
                const double demand = sagging ? shifted.max : -shifted.min;
                const double resistance =
                    (sagging ? step.resistingMomentPos : -step.resistingMomentNeg) * newtonMillimetre;
                if (!(demand > negligible) || !(demand > resistance))
                    continue;
                const auto exceeds = [&](double a, double b) {
                    const EnvelopeRange r = envelope.moments(a - a1, b + a1);
                    return (sagging ? r.max : -r.min) > resistance;
                };
                out << BendingFailure{MemberEnvelope::firstExceeding(lo, hi, exceeds),
                                      MemberEnvelope::lastExceeding(lo, hi, exceeds), sagging, demand, resistance};
            }
        }
    }
    // One failure a stretch: neighbouring zones of the same bars join.
    std::stable_sort(out.begin(), out.end(), [](const BendingFailure &a, const BendingFailure &b) {
        return a.sagging != b.sagging ? a.sagging : a.from < b.from;
    });
    QList<BendingFailure> joined;
    for (const BendingFailure &f : out) {
        if (!joined.isEmpty() && joined.last().sagging == f.sagging && f.from <= joined.last().to + lengthTolerance) {
            BendingFailure &last = joined.last();
            last.to = std::max(last.to, f.to);
            if (f.demand - f.resistance > last.demand - last.resistance) {
                last.demand = f.demand;
                last.resistance = f.resistance;
            }
            continue;
        }
        joined << f;
    }
    return joined;
}

} // namespace velbo::reinforcement
