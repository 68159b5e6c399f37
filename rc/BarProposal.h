// The longitudinal bars of a beam: the continuous top bars, the bottom bars
// of each member and the top bars over each support, the typed ones kept and
// the others proposed once the stirrups have fixed the shifted envelope.
//
// Each proposed group is sized for its own checks, the bottom bars for
// sagging and As,min of a span, a support's bars for hogging and As,min over
// it: the fewest that pass with every other group as it stands, within the
// 4 % of each face.  A station "needs" a support's bars when the continuous
// bars alone fail its hogging or As,min; a span's stations belong to their
// nearer support (the first half to the start), a cantilever's to its own.
// The bars' lengths reach the farthest abscissa that needs them plus lbd, to
// a multiple of 5 cm (a cantilever's whole length on its side).  Bars in
// compression make the other face's bars go further, so the groups are
// sized again, round after round, until none changes.  Last, every proposed
// group gives up one bar at a time while no check that passed would fail,
// a support its last two together (where the bars of a support beside it
// reach over its stations): no group keeps a bar it does not need.
//
// Each search ends on a count that passes beside one that fails (or at two
// bars), so it is exact even where more bars do not always resist more.  A
// group that no count within the 4 % carries is left at the most it may
// hold, and marked.
#pragma once

#include "rc/BeamReinforcement.h"
#include "rc/MemberStations.h"
#include "rc/ReinforcementInput.h"
#include "rc/StationChecks.h"

#include <vector>

namespace velbo::reinforcement {

struct BeamBars
{
    Bars continuousTop;
    std::vector<Bars> bottom;       // by member, as membersOf orders them
    std::vector<TopBars> supports;  // by node
    // The proposed groups that no count within the limits carries.
    std::vector<bool> bottomLimited;
    std::vector<bool> supportLimited;
};

// The SLU envelope the top bars' lengths are measured on between stations:
// moments within `negligible` N·mm of 0 ask nothing.
struct ExactEnvelope
{
    const EnvelopeQuery &query;
    ForceUnits units;
    double negligible = 0;
};

// The bars of the beam whose members are `members` (n + 1 nodes), the
// stations' reach flags set for them.  `resistances` holds one entry per
// member and keeps what it computed.  The top bars reach as far as the
// stations that need them and, given `exact`, as the exact abscissa where
// the continuous bars alone stop holding the shifted envelope (the
// members' `shift` set).
BeamBars designBars(std::vector<MemberState> &members, int nodeCount, const ReinforcementInput &input,
                    const Materials &materials, std::vector<SectionResistance> &resistances,
                    const ExactEnvelope *exact = nullptr);

// The area (mm²) of `count` bars of `diameter` mm: none for a count or a
// diameter that is not positive.
double groupArea(int count, double diameter);

// The bars of a member's faces as laid across it: the bottom bars; the top
// bars of a station, or with or without the bars of the supports at the
// member's start and end (the continuous bars first in the first layer).
FaceLayout bottomFace(const BeamBars &bars, const MemberState &member, size_t index);
FaceLayout topFace(const BeamBars &bars, const MemberState &member, int station);
FaceLayout topFace(const BeamBars &bars, const MemberState &member, bool fromStart, bool fromEnd);
// The top face of `member` with the continuous bars and those of support
// `node` alone, the one group after the other.
FaceLayout supportFace(const BeamBars &bars, const MemberState &member, int node);

// The areas (mm²) a member's station holds.
double bottomArea(const BeamBars &bars, size_t member);
double topArea(const BeamBars &bars, const MemberState &member, int station);
// The top area (mm²) of `member` with or without the bars of the supports at
// its start and at its end.
double topArea(const BeamBars &bars, const MemberState &member, bool fromStart, bool fromEnd);

// The farthest distance (m) from their support at which top bars running
// `length` m into `member` count: their length less lbd, without end over a
// cantilever whose tip they reach, and nowhere (-inf) without a length.
double reachLimit(const TopBars &bars, double length, const MemberState &member, const Materials &materials);

} // namespace velbo::reinforcement
