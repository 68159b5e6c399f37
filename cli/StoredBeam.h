// A beam read from the data file for velbo-calc.
//
// The beam's record in Velbo by its key, its spans in Campate in the order of
// CampataN and its supports in Appoggio in the order of NumAppoggio are
// copied into an input sheet as the texts of their fields, and the sheet is
// read back as every calculation reads it.  The file is opened read-only:
// nothing is ever written to it, not even the renumbering of the spans.
#pragma once

#include "calc/BeamModel.h"

#include <QLocale>
#include <QString>

namespace velbo {

// Throws Error when the file cannot be opened as a data file (an empty file
// or another database included) or holds no beam with that key.
BeamModel readStoredBeam(const QString &dataFile, qint64 beamId, const QLocale &locale = QLocale());

} // namespace velbo
