// The checks of one station (see rc/BeamReinforcement.h for the list), in N
// and mm, each failure one StationCheck bit.
//
// A member's stations hold few different pairs of bottom and top areas (the
// continuous bars alone, with the bars of one support or of both), and the
// design asks each pair again as it tries its counts: the section's
// resistances are kept per pair, so that the bisection of the neutral axis
// runs once for each.
#pragma once

#include "rc/BeamReinforcement.h"
#include "rc/MemberStations.h"

#include <array>

namespace velbo::reinforcement {

// MRd+ and MRd- of one member's section, by its bottom and top faces' bars
// (each acting at its centroid).  Areas and centroids are the key as they
// are: a pair of faces laid out the same way twice finds its entry.
class SectionResistance
{
public:
    double sagging(const MemberState &member, const Materials &materials, const FaceLayout &bottom,
                   const FaceLayout &top);
    double hogging(const MemberState &member, const Materials &materials, const FaceLayout &bottom,
                   const FaceLayout &top);

private:
    struct Entry
    {
        double bottom = 0;
        double bottomCentre = 0;
        double top = 0;
        double topCentre = 0;
        double sag = 0;
        double hog = 0;
        bool hasSag = false;
        bool hasHog = false;
    };
    Entry &entry(const FaceLayout &bottom, const FaceLayout &top);
    double moment(const MemberState &member, const Materials &materials, const FaceLayout &bottom,
                  const FaceLayout &top, bool sagging);

    std::array<Entry, 8> m_entries{};
    int m_used = 0;
    int m_next = 0; // the oldest, replaced once every entry is taken
};

// The bending and bar-limit checks of `station` with the bars of its
// `bottom` and `top` faces: sagging, hogging, As,min, the 4 % of each face,
// and whether two layers hold each face's bars.
unsigned barFailures(const MemberState &member, const StationState &station, const FaceLayout &bottom,
                     const FaceLayout &top, SectionResistance &resistance, const Materials &materials);

// The shear and stirrup checks of a station asked `shear` (N) with the
// stirrups of its zone.
unsigned stirrupFailures(const MemberState &member, const StirrupStation &stirrups, double shear);

// The bar checks, the ones each group of bars answers for.
inline constexpr unsigned bottomChecks = SaggingCheck | BottomMinimumCheck;
inline constexpr unsigned topChecks = HoggingCheck | TopMinimumCheck;

} // namespace velbo::reinforcement
