// Writes a file whole or not at all.
//
// QSaveFile alone is not enough: a write cut short (the disk full, the file
// size limit reached) is reported as a shorter count, not as an error, and
// committing after it would put a truncated file in place.  Here every byte
// is accounted for before the new file replaces the old one.
//
// A target that is not a regular file (a FIFO, a device, /dev/stdout) cannot
// be replaced without destroying it: it is written in place, every byte still
// accounted for, and "whole or not at all" then holds only as far as the
// reader on the other side keeps what it got.
#pragma once

#include <QByteArray>
#include <QString>

namespace velbo {

// Replaces the file at path with bytes.  On failure returns false, sets
// *error (when given) to the reason in Italian, and leaves any earlier file
// as it was.
bool writeWholeFile(const QString &path, const QByteArray &bytes, QString *error = nullptr);

// True when path names something that exists and is neither a regular file
// nor a folder (symbolic links followed): writeWholeFile writes it in place.
bool isSpecialFile(const QString &path);

} // namespace velbo
