// The loads on the spans (table Carichi) kept with their spans: each load
// holds its span's key (ID_Campata) and a copy of its number (CampataN),
// which follows the span whenever the spans are numbered again.  Run inside
// the transaction of the command that changes the spans.
#pragma once

#include <QtGlobal>

namespace velbo {

class Database;

namespace spanloadlinks {

// Gives every load of the beam the number its span has now.  Throws Error.
void followSpanNumbers(Database &db, qint64 beamId);
// Deletes the loads on the span with key `spanId`.  Throws Error.
void deleteOfSpan(Database &db, qint64 spanId);

} // namespace spanloadlinks
} // namespace velbo
