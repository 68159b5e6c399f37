// A write cut short, and what is kept of it.
//
// A write that never finished (the program killed, the machine stopped)
// leaves its journal beside the data file, "Dati.db-journal", holding the
// pages as they were before the write.  SQLite puts them back at the next
// read-write open and deletes the journal.  A damaged journal puts damage into
// the file instead, and the bytes of both are gone.  So before a read-write
// open that is about to roll a journal back, copies of the file and of the
// journal are kept beside them, "Dati.db.interrotto" and
// "Dati.db-journal.interrotto" (".interrotto.2", ... when an earlier pair is
// there: a kept copy is never overwritten).  The names do not pair the two
// copies the way SQLite pairs a file with its journal, so that opening a
// kept copy never rolls the other into it.
#pragma once

#include <QString>
#include <optional>

namespace velbo::rollback {

// The journal SQLite keeps beside `file`.
QString journalOf(const QString &file);

// True when SQLite would roll a journal back into `file` at the next
// read-write open: the journal is there, and no other program is in the
// middle of the write it belongs to.  Reads only.
bool due(const QString &file);

struct KeptCopies
{
    QString file;
    QString journal;
};

// When a rollback is due, copies `file` and its journal beside them, under
// the first free number, and says where.  Nothing when no rollback is due.
// Throws Error (in Italian) when the copies cannot be made; nothing of them
// is then left behind.
std::optional<KeptCopies> keepCopies(const QString &file);

// The sentence that tells the user where the copies are.
QString describe(const KeptCopies &copies);

} // namespace velbo::rollback
