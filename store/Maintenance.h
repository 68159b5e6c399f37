// Whole-file operations on a closed data file: compaction and repair.
//
// Compaction writes a compacted copy, checks it, and renames it over the data
// file in one step, so that at no moment is there no data file.  A copy left
// over from an interrupted run stops it: it is never taken for the data file.
//
// Repair keeps every record it can read.  A file that passes SQLite's
// integrity check is left as it is.  Otherwise every readable record of the
// four tables is copied into a fresh file that replaces the damaged one; the
// damaged file is kept beside it (".danneggiato") so that nothing is thrown
// away.
#pragma once

#include <QString>

namespace velbo::maintenance {

// Writes a compacted copy of file into newFile, which must not exist.
void compact(const QString &file, const QString &newFile);

// Compacts dataFile by way of copyFile and puts the copy in its place.
void compactInPlace(const QString &dataFile, const QString &copyFile);

struct RepairResult
{
    bool damaged = false;    // the file failed the integrity check
    qint64 recordsKept = 0;  // records copied into the new file
    QString damagedCopy;     // where the damaged file was kept
};

RepairResult repair(const QString &file);

// True when the file opens and passes SQLite's integrity check.
bool isIntact(const QString &file);

} // namespace velbo::maintenance
