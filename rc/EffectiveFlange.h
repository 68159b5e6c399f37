// The flange of a T that works with its web (EN 1992-1-1 5.3.2.1): each
// overhang counts min(0.2·bi + 0.1·l0, 0.2·l0, bi), l0 the distance between
// the points of zero moment, taken from Figure 5.2 by where the member
// lies; and the width of the part in tension that As,min takes (NTC 2018
// formula 4.1.45) where the flange is in tension.  The analysis keeps the
// whole section; only the section checks use these.
#pragma once

#include "calc/BeamModel.h"
#include "calc/EnvelopeQuery.h"
#include "rc/Section.h"

namespace velbo {

// beff,i (mm) of an overhang `overhang` mm wide between points of zero moment
// `l0` mm apart.
double effectiveOverhang(double overhang, double l0);

// The l0 (m) of a member of `beam`: under sagging, L with both ends pinned,
// 0.85·L with one end continuous (an inner support, a fixed end or a
// cantilever beyond it), 0.7·L with both; under hogging over each of its
// ends, 0.15·(L1 + L2) over an inner support, 0.15·L + Lc beside a
// cantilever, 0.15·L at a fixed or pinned end.  A cantilever's is 0.15·L +
// Lc throughout, L the span beside it.
struct FlangeSpans
{
    double sagging = 0;
    double hoggingStart = 0;
    double hoggingEnd = 0;
};
FlangeSpans flangeSpans(const BeamModel &beam, Member member);

// `section` with each overhang cut to its effective width over `l0` mm.
Section effectiveSection(const Section &section, double l0);

// The mean width (mm) of the part of `section` in tension under hogging,
// from the top face down to the neutral axis of the whole concrete: the
// flange's width over its depth, the web's below it.
double hoggingTensionWidth(const Section &section);

} // namespace velbo
