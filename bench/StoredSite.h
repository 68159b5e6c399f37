// A site stored as the program stores one, for the benchmarks that work on
// a data file: its beams, each with its spans and supports.
#pragma once

#include <QString>

namespace velbo {

class Database;

// Writes a site of `beams` beams of `spansPerBeam` spans (4 to 6 m, 10 to
// 13 kN/m) with prepared statements, inside the caller's transaction.
// Returns the site's key.
qint64 addSite(Database &db, const QString &name, int beams, int spansPerBeam);

} // namespace velbo
