// What of the design values overflowed.  Each part is looked at once it is
// computed: one whose values are not all finite numbers is set back to
// zeros and named in the results' warnings, with the members and supports
// where it overflowed.  No number past the range of doubles is ever shown,
// and no part is left out without a word.
#pragma once

#include "calc/BeamModel.h"
#include "calc/DesignResults.h"

namespace velbo {

enum class DesignPart { Reactions, Maxima, Ultimate, Service };

// Marks `part` computed when every value of it is a finite number; else sets
// it to zeros, keeping its lists' sizes, and adds the warning.  Returns
// whether the part was kept.
bool keepWhenFinite(DesignResults &design, DesignPart part);

// Whether the partial factors can weigh the SLU envelope, every one of them
// a finite number; else adds the warning naming the first that is not.
bool usableFactors(DesignResults &design, const PartialFactors &factors);

} // namespace velbo
