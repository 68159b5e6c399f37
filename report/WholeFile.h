// Writes a file whole or not at all.
//
// QSaveFile alone is not enough: a write cut short (the disk full, the file
// size limit reached) is reported as a shorter count, not as an error, and
// committing after it would put a truncated file in place.  Here every byte
// is accounted for before the new file replaces the old one.
#pragma once

#include <QByteArray>
#include <QString>

namespace velbo {

// Replaces the file at path with bytes.  On failure returns false, sets
// *error (when given) to the reason in Italian, and leaves any earlier file
// as it was.
bool writeWholeFile(const QString &path, const QByteArray &bytes, QString *error = nullptr);

} // namespace velbo
