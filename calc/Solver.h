// The continuous-beam solver: node rotations by the displacement method, then
// span-end moments, start shears and six stations along every span.
//
// Works on doubles only and never asks a locale.  Every node is a pinned
// support; the n + 1 equilibrium equations of the nodes form a symmetric
// tridiagonal system, built and eliminated row by row without pivoting, then
// solved back from the last node.  A step whose result would not be a finite
// number (a division by zero, an overflow) is not made: its value stays 0 and
// the results name the spans at fault.  Every span carries its
// characteristic load, G1 + G2 + Q; the partial factors are not used here.
#pragma once

#include "calc/BeamModel.h"
#include "calc/BeamResults.h"

namespace velbo {

// Solves the beam's spanCount spans (none when it is 0 or less: then one node
// and no spans).  Never throws.
BeamResults solve(const BeamModel &beam);
// The same into `results`, wholly overwritten, reusing the room it already
// has: a beam solved again (as the diagrams do) allocates nothing new.
void solve(const BeamModel &beam, BeamResults &results);

} // namespace velbo
