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
// there: a kept copy is never overwritten, and a pair already kept with the
// same bytes is not copied again).  The names do not pair the two copies the
// way SQLite pairs a file with its journal, so that opening a kept copy never
// rolls the other into it.
//
// A journal whose header or records are damaged, or that is cut short, is
// rolled back by SQLite only in part or not at all, and the file is then read
// half-written with nothing to say so.  Such a journal cannot be trusted: the
// file is refused, and the file and the journal are left as they are.
#pragma once

#include <QString>
#include <optional>

namespace velbo::rollback {

// The journal SQLite keeps beside `file`.
QString journalOf(const QString &file);

struct Journal
{
    enum class State {
        None,      // no journal beside the file, an empty one, or one of a
                   // write that stopped before its first page reached the
                   // file (its header still without the magic)
        InUse,     // another program is in the middle of the write it belongs to
        Sound,     // a write cut short; rolling the journal back puts every
                   // page it wrote back as it was
        Untrusted, // a write cut short whose journal SQLite would roll back
                   // only in part, or not at all
    };
    State state = State::None;
    QString fault; // Untrusted: what is wrong with the journal, in Italian
};

// What the journal beside `file` is, from its bytes and those of the file
// as SQLite reads them at a rollback: the header, every record it counts
// (complete, its checksum right, a page of the file as it was, none twice),
// and the records past the count (pages not yet written into the file, or
// the count is wrong).  Reads only.
Journal inspect(const QString &file);

// The reason a file with an untrusted journal is refused, to follow "Impossibile
// aprire il file dati "X": " (no full stop).
QString untrustedReason(const QString &file, const Journal &journal);

struct KeptCopies
{
    QString file;
    QString journal;
};

// When there is a write cut short (a journal Sound or Untrusted), copies
// `file` and its journal beside them, under the first free number, and says
// where; a pair kept before with the same bytes is named instead.  Nothing
// when there is no such journal.  Throws Error (in Italian) when the copies
// cannot be made; nothing of them is then left behind.
std::optional<KeptCopies> keepCopies(const QString &file);

// The sentence that tells the user where the copies are, of a write that
// was then undone or (`undone` false) of one left as it is.
QString describe(const KeptCopies &copies, bool undone = true);

} // namespace velbo::rollback
