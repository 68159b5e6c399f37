// A beam and its results as JSON, for velbo-calc.
//
// The beam:
//   {"title": "Trave 1", "unitSystem": 2, "modulus": 25000,
//    "spans": [{"length": 5, "webWidth": 30, "totalHeight": 50,
//               "flangeOverhang": 0, "flangeThickness": 0, "load": 10}, ...],
//    "supportMoments": [0, 0, ...]}
// unitSystem must be 1 or 2; any other missing field counts as 0 (an empty
// title, no spans, no moments).  A field present with the wrong type, a field
// of another name and a field given twice in one object are errors: a
// mistyped name must not pass for a missing field.
// The results are written with their keys in a fixed order and every number
// in the shortest text that reads back to the same double.
#pragma once

#include "calc/BeamModel.h"
#include "calc/BeamResults.h"

#include <QByteArray>

namespace velbo {

// The beam of a JSON document.  Throws velbo::Error with an Italian text for
// malformed JSON (naming line and column), for a field of the wrong type, an
// unknown or repeated field and a unit system other than 1 or 2 (naming the
// field, and the span or the node it belongs to).
BeamModel beamFromJson(const QByteArray &json);

// {"effectiveModulus": E, "rotations": [...], "spans": [{"inertia": I,
//  "stiffness": k, "momentLeft": MA, "momentRight": MB, "shearLeft": VA,
//  "stations": [{"x": x, "moment": M, "shear": V}, ...]}, ...],
//  "warnings": [...]} and a newline.
QByteArray resultsToJson(const BeamResults &results);

// The shortest text of a finite double that reads back exactly; whole
// numbers below 2^53 without a decimal point or exponent.
QByteArray shortestNumber(double value);

} // namespace velbo
