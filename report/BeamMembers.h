// The members of a solved beam as its diagrams draw them: the left
// cantilever, the spans and the right cantilever, left to right, each with
// its results and the place where it starts on the drawing.
#pragma once

#include "calc/BeamModel.h"
#include "calc/BeamResults.h"

#include <QList>

namespace velbo {

struct BeamMember
{
    SpanEntry span;                        // length, uniform load, point and partial loads
    const SpanResults *results = nullptr;  // within the BeamResults it was taken from
    int end = -1;                          // BeamEnd of a cantilever, -1 for a span
    int index = 0;                         // a span's index (0-based)
    double start = 1;                      // x of its start: the beam starts at 1

    bool isSpan() const { return end < 0; }
};

// The members of `beam` that `results` solved; none without spans.  A start
// that would not be a finite number stays where the last one ended.  The
// members point into `results`, which must outlive them.
QList<BeamMember> membersOf(const BeamModel &beam, const BeamResults &results);

} // namespace velbo
