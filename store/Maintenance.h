// Whole-file operations on a closed data file: compaction and repair.
//
// Compaction writes a compacted copy, checks it, and renames it over the data
// file in one step, so that at no moment is there no data file.  A copy left
// over from an interrupted run is never taken for the data file.  One that
// fails SQLite's integrity check, or is older than the data file, is set
// aside under a number (with its journal) and the compaction goes on; a
// sound one newer than the data file may hold what the data file lacks, and
// stops the compaction.
//
// Before either of them rolls back a write cut short, copies of the data
// file and its journal are kept (see Rollback.h).
//
// Repair keeps every record it can read.  A file that passes SQLite's
// integrity check keeps its pages as they are.  Otherwise every record of
// the tables that can be read by its key is copied into a fresh file that
// replaces the damaged one; the damaged file is kept beside it
// (".danneggiato", then ".danneggiato.2", ... : a copy kept by an earlier
// repair is never overwritten) so that nothing is thrown away.
//
// Either way the repair then deletes, in one transaction, the loads on
// spans (Carichi) that lie on no span of their beam - their span, or their
// beam with its spans, was deleted by hand or by an older program that did
// not know them: no window shows them and no calculation takes them.
#pragma once

#include <QString>
#include <QStringList>
#include <utility>
#include <vector>

namespace velbo::maintenance {

// Writes a compacted copy of file into newFile, which must not exist.
void compact(const QString &file, const QString &newFile);

struct CompactResult
{
    QStringList setAside; // the new names of a left-over copy and of its journal
    QString note;         // says so, for the message that ends the compaction
};

// Compacts dataFile by way of copyFile and puts the copy in its place.
// Throws Error (in Italian) when it cannot; the data file is then as it was.
CompactResult compactInPlace(const QString &dataFile, const QString &copyFile);

struct RepairResult
{
    bool damaged = false;    // the file failed the integrity check
    qint64 recordsKept = 0;  // records copied into the new file
    std::vector<std::pair<QString, qint64>> keptPerTable; // in table order
    QString damagedCopy;     // where the damaged file was kept
    qint64 orphanLoadsRemoved = 0; // loads deleted for lying on no span of their beam
};

// Throws Error (in Italian) when the file is missing or the repaired file
// could not be written; the data file is then as it was.
RepairResult repair(const QString &file);

// What a repair did, for the message that ends it.
QString describe(const RepairResult &result);

// True when the file is a database (or empty) that opens and passes SQLite's
// integrity check.  A journal left by a write cut short is rolled back first.
bool isIntact(const QString &file);

} // namespace velbo::maintenance
