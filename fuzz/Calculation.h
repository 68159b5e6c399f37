// What velbo-calc does with a beam once it has read it, for the fuzz
// targets: the solution, the design values, the results as JSON and the
// results listing, everything written to nowhere.
#pragma once

#include "calc/BeamModel.h"

#include <QStringList>

namespace velbo::fuzz {

// Calculates `beam` as velbo-calc does, `readerWarnings` (those of a stored
// beam) going before the calculation's own.  Aborts, naming what it saw,
// when the results JSON velbo-calc would print is not valid JSON.
void calculate(const BeamModel &beam, const QStringList &readerWarnings = {});

// Ends the run with `what` on standard error: libFuzzer keeps the input.
[[noreturn]] void fault(const QString &what);

} // namespace velbo::fuzz
