// A beam read from the data file for velbo-calc.
//
// The beam's record in Velbo by its key, its spans in Campate in the order of
// CampataN and its supports in Appoggio in the order of NumAppoggio are
// copied into an input sheet as the texts of their fields, and the sheet is
// read back as every calculation reads it.  Nothing is ever written to the
// file or beside it, not even the renumbering of the spans: a file that needs
// a change before it can be read (a write cut short, an older file) is read
// through a private copy.  The spans and supports are found by reading their
// tables whole, never through an index, so that a damaged index cannot
// shorten the beam.
#pragma once

#include "calc/BeamModel.h"

#include <QLocale>
#include <QString>
#include <QStringList>

namespace velbo {

// Throws Error naming the file when it cannot be opened as a data file (an
// empty file, another database, a damaged file included), when reading it
// fails, or when it holds no beam with that key.  A beam whose spans and
// supports do not pair (n spans, n + 1 supports numbered 1 to n + 1) is
// calculated all the same, as the program calculates it, and `warnings`
// gets a sentence naming the beam; so does a stored load that lies on no
// span of the beam (it is left out of the calculation).
BeamModel readStoredBeam(const QString &dataFile, qint64 beamId, const QLocale &locale = QLocale(),
                         QStringList *warnings = nullptr);

} // namespace velbo
