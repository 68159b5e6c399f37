// The stirrups of one member: the typed fields kept, the others proposed;
// and what they make of each station, the shear resistance and strut
// inclination of its zone.
//
// The widest spacing the limits allow (a multiple of 2.5 cm, no wider than
// min(0.8·d, 33.3 cm), Asw/s at least 1.5·bw mm²/m) is the middle zone's
// unless a typed end zone leaves a stretch in the middle that needs less.
// Each end zone is as long, to a multiple of 5 cm, as leaves the rest of its
// half of the member to the middle spacing under the exact envelope, not
// only at the stations; zones that would pass each other meet.  They take
// the widest spacing that carries the largest shear anywhere in them.  A
// shear that no spacing down to the closest (Ø + 20 mm, on the 2.5 cm grid)
// carries gets the widest spacing at
// which the struts crush first (cotθ = 1), since denser stirrups add
// nothing, and fails.
//
// The shear near a support is taken whole: the reduction of a load within
// 2d of the support's face that NTC 2018 §4.1.2.3.5.2 allows is not used.
#pragma once

#include "rc/BeamReinforcement.h"
#include "rc/MemberEnvelope.h"
#include "rc/MemberStations.h"
#include "rc/ReinforcementInput.h"

namespace velbo::reinforcement {

// The closest stirrups of `diameter` mm may stand (mm): the diameter and
// 20 mm clear, up to the 2.5 cm grid of the proposal.
double closestStirrupSpacing(double diameter);

// The stirrups of `member`, whose exact shear envelope is `envelope`.
Stirrups designStirrups(const MemberState &member, const MemberEnvelope &envelope, const StirrupsInput &typed,
                        const PreferredDiameters &preferred, const Materials &materials);

// The stretches of `member` that hold one stirrup spacing: the end zones and
// the middle between them, in order, each with the largest |VEd| of the
// exact envelope over it (N) and the VRd of its stirrups.  Zones that meet
// or overlap leave no middle; the first covers what the two share.
struct StirrupStretch
{
    double from = 0; // m
    double to = 0;
    bool endZone = false;
    double spacing = 0; // mm
    double shear = 0;   // N, the largest |VEd| over the stretch
    ShearResistance resistance;
    // Where VEd passes VRd (m), when it does: the first and last abscissa.
    double failFrom = 0;
    double failTo = 0;
    bool fails() const { return shear > resistance.vrd; }
};
QList<StirrupStretch> stirrupStretches(const MemberState &member, const Stirrups &stirrups,
                                       const MemberEnvelope &envelope, const Materials &materials);

// What `stirrups` make of each station of `member`: its zone, spacing,
// Asw/s and shear resistance.
StirrupStations stirrupStations(const MemberState &member, const Stirrups &stirrups, const Materials &materials);

} // namespace velbo::reinforcement
