// The usual range of the modulus of elasticity of concrete, so that a
// modulus typed a thousand times too small or too large ("30" for 30000
// N/mm2) is pointed out before its deflections are believed.
//
// 15000 to 60000 N/mm2 in the international system, 150000 to 600000
// kg/cm2 in the technical one (any code but 1 counts as international, as
// the solver takes it).  Bounds included.  The check only warns: a beam of
// another material is calculated all the same.
#pragma once

#include <QString>

namespace velbo {

// False when `modulus` lies outside the usual range of its unit system
// (0, a negative or a non-finite modulus included).
bool modulusInUsualRange(double modulus, int unitSystem);

// The warning for a modulus outside that range, in Italian, with the range
// in the beam's units; empty when it lies inside.
QString modulusRangeWarning(double modulus, int unitSystem);

} // namespace velbo
