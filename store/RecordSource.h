// What a record set is opened on: a whole table, or the records of a table
// whose key field equals a number, in an order.
//
// The windows name their sources with texts such as
//   "Select * from Velbo where ID_Cantiere = 12"
//   "Select * from Campate where ID_Velbo = 7 order by CampataN"
// parse() accepts exactly these forms over the known tables and fields; the
// number is parsed as a number (empty or not numeric is 0, which matches
// nothing) and always reaches SQLite as a bound parameter.  No other text of
// the source is ever handed to SQL.
#pragma once

#include "store/Schema.h"

#include <QString>

namespace velbo {

struct RecordSource
{
    const TableDef *table = nullptr;
    int whereField = -1; // index in table->fields, -1 for the whole table
    qint64 whereValue = 0;
    int orderField = -1; // -1: stored order
    // Found by reading the whole table rather than through an index, so that
    // an index that disagrees with its table cannot hide a record or list
    // one that is not there.
    bool fullScan = false;

    static RecordSource parse(const QString &text); // throws Error when not understood
    static RecordSource all(QStringView table);
    static RecordSource where(QStringView table, QStringView field, qint64 value,
                              QStringView orderBy = {});

    RecordSource scanned() const;

    bool isValid() const { return table != nullptr; }
    QString text() const;
    // "SELECT rowid FROM ... [WHERE field = ?1] ORDER BY ..., rowid"; texts
    // are ordered by the regional collation, accents and case aside.
    QString keysetSql() const;
};

} // namespace velbo
