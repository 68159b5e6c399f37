// The reinforcement in velbo-calc's JSON: what the engineer types, read from
// the beam's document, and the design written as the results' key "rc".
//
// Input, beside the beam's fields (each may be left out):
//   "concrete": "C25/30",  "cover": 4 (cm),
//   "barDiameters": {"bottom": 16, "top": 16, "continuousTop": 12, "stirrups": 8} (mm),
//   "stirrupLegs": 2,
//   "reinforcement": {"continuousTop": {"count": 2, "diameter": 12},
//                     "supports": [{"top": {"count", "diameter", "lengthLeft", "lengthRight"}}, ...],
//                     "spans": [{"bottom": {"count", "diameter"},
//                                "stirrups": {"diameter", "legs", "spacingEnd", "spacingMiddle",
//                                             "lengthLeft", "lengthRight"}}, ...],
//                     "cantilevers": {"left": {...as a span...}, "right": {...}}}
// Any field of a group may be given, the rest is proposed.  A class that is
// none of the program's, a value that breaks the rules of typed bars
// (rc/TypedRules.h: counts, legs, diameters, spacings, lengths within the
// members), a field of another name and more supports or spans than the
// beam has are errors naming the field and its value.
//
// Output, beside the design of every group ("typed": the names of the
// fields the engineer typed, in the group's order; [] when all were
// proposed): "barList": [{"description", "count", "diameter" (mm),
// "length" (m, one bar), "weight" (kg, all of them)}, ...] as
// rc/BarList.h makes it, and "totalWeight" (kg).
#pragma once

#include "rc/BeamReinforcement.h"
#include "rc/ReinforcementInput.h"

#include <QJsonObject>
#include <QStringList>

namespace velbo {

class JsonText;

// The top-level fields read here, for the beam's reader to let through.
QStringList reinforcementFields();

// What `document` types for `beam`'s reinforcement.  Throws Error naming the
// field.
ReinforcementInput reinforcementFromJson(const QJsonObject &document, const BeamModel &beam);

// "rc": {...} as velbo-calc --help describes it.
void writeReinforcementJson(JsonText &out, const BeamReinforcement &design);

} // namespace velbo
