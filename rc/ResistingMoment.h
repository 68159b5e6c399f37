// The bending resistance of a reinforced section at the ultimate limit state
// (NTC 2018 §4.1.2.3.4), by strain compatibility: plane sections, the
// compressed edge at εcu, the concrete as a stress block of fcd over 0.8·x,
// each layer of bars elastic-perfectly plastic at ±fyd, no concrete deducted
// where the bars are, no strength in tension.
//
// The neutral axis is the one where the section's axial force vanishes: that
// force grows monotonically with x, so it is bracketed and bisected until the
// bracket is two neighbouring doubles.  The result is deterministic and
// exact to the last bit of x that the arithmetic can tell apart.
#pragma once

#include "rc/Materials.h"
#include "rc/Section.h"

#include <span>

namespace velbo {

struct MomentResistance
{
    double moment = 0;        // N·mm; positive sagging, negative hogging
    double neutralAxis = 0;   // x, mm below the compressed edge
    double strainTension = 0; // strain of the layer farthest from the compressed edge, tension positive
};

// Resistance to a sagging moment: the top face compressed, the flange taking
// its share of the compression (fcd over its whole width down to
// min(0.8·x, hf), over the web below).
//
// A section that cannot be in equilibrium under bending, because no bars
// can be in tension, resists nothing: every field is 0.  Bars at the
// compressed edge itself that outweigh the others give the limit of bars a
// hair below it: the others yield with their whole lever arm, the axis at
// the edge (neutralAxis and strainTension 0).  So does one that
// is not a section: a width, height or strength that is not a positive
// finite number, a flange deeper than the section (or of no width under a
// depth), a layer whose area is negative or whose depth is outside [0, h].
MomentResistance sagResistance(const Section &section, std::span<const BarLayer> layers,
                               const Concrete &concrete, const Steel &steel);

// Resistance to a hogging moment: the bottom face compressed, the web alone
// taking the compression (the flange is in tension).  `moment` is negative;
// `neutralAxis` is measured up from the bottom face.  Fails as sagResistance.
MomentResistance hogResistance(const Section &section, std::span<const BarLayer> layers,
                               const Concrete &concrete, const Steel &steel);

} // namespace velbo
