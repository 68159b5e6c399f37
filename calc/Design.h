// The design values of a solved beam: characteristic reactions, each span's
// largest moment and deflection, and the envelopes of the ultimate limit
// state and of the characteristic (rare) serviceability combination.
//
// Every value is linear in the loads, so each one is the part of the applied
// moments, plus the part of G1, plus that of G2, plus the part of the Q of
// each span, each part taken with the factor that makes the value largest
// (or smallest).  The parts come from the beam's one stiffness matrix: G1 and
// G2 are solved once each for the whole beam, and the Q of every span in
// constant time from the pivots of the elimination run forwards and
// backwards, so the whole costs time linear in the number of spans and no
// arrangement of the loads is ever enumerated.  The extremes over a span are
// exact: the envelope is a piecewise polynomial whose pieces are known, and
// each piece's extreme is found where its derivative vanishes.  A span of k
// point and partial loads has some k pieces; its loads are sorted once with
// the sums of their pieces (calc/LoadSums.h), so that looking at one piece
// costs a search, not a pass over every load: O(k log k) for the span.
//
// Works on doubles only and never asks a locale; never throws.
#pragma once

#include "calc/BeamModel.h"
#include "calc/BeamResults.h"
#include "calc/DesignResults.h"

namespace velbo {

// The design values of `beam`, given `characteristic` = solve(beam).  The
// loads and partial factors come from the model, the stiffness, inertia,
// modulus and characteristic forces from the results.  When the results
// carry warnings, every value is left 0 and `computed` is false.  A part
// that overflows, or the SLU envelope under a partial factor that is not a
// finite number, is left 0 and said in the results' `warnings`; the other
// parts are computed all the same.
DesignResults design(const BeamModel &beam, const BeamResults &characteristic);
// The same into `out`, wholly overwritten, reusing the room it already has.
void design(const BeamModel &beam, const BeamResults &characteristic, DesignResults &out);

// Every warning of a calculation and its design values, as the engineer
// reads them: the calculation's warnings and notices, then the design's.
QStringList allWarnings(const BeamResults &results, const DesignResults &design);

} // namespace velbo
