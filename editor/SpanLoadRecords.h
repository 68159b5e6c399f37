// The point and partial loads of the span the editor stands on (table
// Carichi), through the editor's record set on them.
//
// The set follows the spans set's current record: it holds the loads whose
// ID_Campata is that span's key, in the order they were added (none without
// a current span).  A new load carries the span's site, beam, key and
// number; adding and deleting each run in one transaction of the beam's
// records.
#pragma once

#include "editor/LoadRules.h"

#include <QString>
#include <optional>

namespace velbo {

class BeamRecords;
class RecordSet;

class SpanLoadRecords
{
public:
    SpanLoadRecords(BeamRecords &records, RecordSet &loads);

    // Opens the set on the loads of the current span, unless it already
    // stands on them; `reread` opens it again all the same (after a command
    // that changed loads through other sets).  Throws Error.
    void follow(bool reread = false);
    // The span the set shows: its key (0 for none), number and length (as
    // typed, when the spans set stands on it).
    qint64 spanKey() const { return m_spanKey; }
    QString spanNumber() const;
    double spanLength() const;

    // A point load G1 at the end of the span's loads, made current.
    bool add();
    // Deletes the load at `position`; the one after it (or the last) is
    // then current.  Nothing when there is no such load.
    bool deleteAt(int position);
    // Why the last command that returned false was not done (Italian).
    QString lastFailure() const { return m_lastFailure; }

    // Why `text` typed in the field of `column` of the load at `row` cannot
    // be taken (editor/LoadRules.h), or nothing.
    std::optional<QString> refusal(int row, int column, const QString &text) const;
    // Why the length `text` typed for the span at `row` of the spans set
    // cannot be taken: a load of that span would lie past it
    // (loadrules::lengthRefusal), as the loads stand now, typed and not
    // yet stored included.  Nothing when it can.
    std::optional<QString> lengthRefusal(int row, const QString &text) const;

private:
    bool refuse(const QString &reason);
    QString spanField(QStringView field) const;

    BeamRecords &m_records;
    RecordSet &m_loads;
    qint64 m_spanKey = -1; // -1: not opened yet
    QString m_lastFailure;
};

} // namespace velbo
