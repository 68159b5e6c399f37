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
// A record that could be read but has no key (0 or less: the program hands
// keys out from 1) is never written into the fresh file: it is what a
// damaged page reads as.  A table whose fields have the number of one of
// its shapes is copied field by field in that order, so that a field whose
// name a damaged byte changed keeps its values.
//
// A write cut short whose journal cannot be trusted (see Rollback.h) is not
// rolled back: the file and the journal are kept, and the file is read as
// it is, into a fresh file like a damaged one.
//
// Either way the repair then deletes, in one transaction, the records whose
// owner is gone: spans and supports of a beam that is not there, and loads
// on spans (Carichi) that lie on no span of their beam - their span, or
// their beam with its spans, was deleted by hand, by an older program that
// did not know them, or lost with a damaged page: no window shows them and
// no calculation takes them.  Each kind is counted in the message.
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
    qint64 orphanSpansRemoved = 0;    // spans deleted for belonging to no beam
    qint64 orphanSupportsRemoved = 0; // supports deleted for belonging to no beam
    qint64 keylessDropped = 0;        // records read with no key, not written
    QString journalFault;  // a journal that could not be trusted: what is wrong with it
    QString journalCopies; // where that journal and the file were kept
};

// Throws Error (in Italian) when the file is missing or the repaired file
// could not be written; the data file is then as it was.
RepairResult repair(const QString &file);

// What a repair did, for the message that ends it.
QString describe(const RepairResult &result);

// True when the file is a database (or empty) that opens, passes SQLite's
// integrity check and has tables as this program or an earlier version
// wrote them.  A journal left by a write cut short is rolled back first;
// one that cannot be trusted makes the file not intact.
bool isIntact(const QString &file);

} // namespace velbo::maintenance
