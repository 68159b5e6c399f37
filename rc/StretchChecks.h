// The bending checks of a member at every abscissa: over each stretch of the
// same bars (a ResistanceStep), the envelope shifted by the a1 of the
// stirrups there, its exact extremes against MRd+ and MRd-.  The shear of
// each stirrup zone is checked likewise in rc/StirrupProposal.h.
#pragma once

#include "rc/BeamReinforcement.h"
#include "rc/MemberEnvelope.h"
#include "rc/MemberStations.h"
#include "rc/StirrupProposal.h"

#include <QList>

namespace velbo::reinforcement {

// A stretch where the shifted envelope passes the resistance: from `from` to
// `to` (m), its extreme `demand` and the `resistance` it passes (N·mm,
// magnitudes), sagging or hogging.
struct BendingFailure
{
    double from = 0;
    double to = 0;
    bool sagging = true;
    double demand = 0;
    double resistance = 0;
};

// The stretches of `member` whose bars, `steps` (moments in the beam's unit,
// `newtonMillimetre` N·mm each), do not hold the envelope shifted by the a1
// of each of `zones`.  Moments within `negligible` N·mm of 0 ask nothing.
QList<BendingFailure> bendingFailures(const MemberState &member, const QList<ResistanceStep> &steps,
                                      const QList<StirrupStretch> &zones, const MemberEnvelope &envelope,
                                      double newtonMillimetre, double negligible);

} // namespace velbo::reinforcement
