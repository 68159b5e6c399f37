// A beam and its results as JSON, for velbo-calc.
//
// The beam:
//   {"title": "Trave 1", "unitSystem": 2, "modulus": 25000,
//    "spans": [{"length": 5, "webWidth": 30, "totalHeight": 50,
//               "flangeOverhang": 0, "flangeThickness": 0,
//               "load": 10, "loadG2": 2, "loadQ": 5}, ...],
//    "supportMoments": [0, 0, ...],
//    "factors": {"G1": [1.3, 1.0], "G2": [1.5, 0.8], "Q": [1.5, 0]}}
// "load" is G1.  unitSystem must be 1 or 2; "factors", and each of its
// pairs [unfavourable, favourable], may be left out for the code's values
// (those shown); any other missing field counts as 0 (an empty title, no
// spans, no moments, no G2 or Q).  A field present with the wrong type, a field
// of another name and a field given twice in one object are errors: a
// mistyped name must not pass for a missing field.
// The results are written with their keys in a fixed order and every number
// in the shortest text that reads back to the same double.
#pragma once

#include "calc/BeamModel.h"
#include "calc/BeamResults.h"
#include "calc/DesignResults.h"

#include <QByteArray>

namespace velbo {

// The beam of a JSON document.  Throws velbo::Error with an Italian text for
// malformed JSON (naming line and column), for a field of the wrong type, an
// unknown or repeated field, a unit system other than 1 or 2 and a factor
// pair that is not two numbers (naming the field, and the span or the node
// it belongs to).
BeamModel beamFromJson(const QByteArray &json);

// The results and their design values (design(beam, results)):
// {"effectiveModulus": E, "rotations": [...], "reactions": [R1, ...],
//  "spans": [{"inertia": I, "stiffness": k, "momentLeft": MA,
//             "momentRight": MB, "shearLeft": VA,
//             "stations": [{"x": x, "moment": M, "shear": V}, ... 6],
//             "maxMoment": {"x": x, "moment": M},
//             "maxDeflection": {"x": x, "deflection": f}}, ...],
//  "envelope": {
//    "uls": {"reactionsMax": [...], "reactionsMin": [...],
//            "spans": [{"stations": [{"x": x, "momentMax": M, "momentMin": M,
//                                     "shearMax": V, "shearMin": V}, ... 21],
//                       "maxMoment": {"x": x, "moment": M},
//                       "minMoment": {"x": x, "moment": M}}, ...]},
//    "sls": {"reactionsMax": [...], "reactionsMin": [...],
//            "spans": [{"stations": [... 21, the same keys],
//                       "maxDeflection": {"x": x, "deflection": f}}, ...]}},
//  "warnings": [...]} and a newline.  Deflections in mm, positive downwards.
QByteArray resultsToJson(const BeamResults &results, const DesignResults &design);

// The shortest text of a finite double that reads back exactly; whole
// numbers below 2^53 without a decimal point or exponent.
QByteArray shortestNumber(double value);

} // namespace velbo
