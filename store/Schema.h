// The tables of the data file and their fields, in table order: the four
// of the first files, then Carichi (loads on part of a span).
//
// Field names are kept exactly, hyphens and the lower-case x2 included, and
// are always quoted when they reach SQL.  Cantiere, Velbo and Campate have a
// counter key `ID` (an SQLite INTEGER PRIMARY KEY AUTOINCREMENT, so that a
// key is never handed out twice); Appoggio has no key of its own and its
// records are told apart by SQLite's rowid.
#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>
#include <vector>

struct sqlite3;

namespace velbo {

enum class FieldType { Counter, Long, Short, Text, Double };

struct FieldDef
{
    QString name;
    FieldType type;
    int maxLength = 0;     // texts only
    bool appended = false; // added after the first files were written: an
                           // older file lacks it until it is upgraded
};

struct TableDef
{
    QString name;
    std::vector<FieldDef> fields;
    bool hasCounter = false;
    bool appended = false; // a table added after the first files were written

    int fieldIndex(QStringView field) const; // -1 when unknown (case-insensitive)
    QString quotedName() const;
};

namespace schema {

const std::vector<TableDef> &tables();
const TableDef *findTable(QStringView name); // case-insensitive; nullptr when unknown
const TableDef &table(QStringView name);     // throws Error when unknown

QString quoted(QStringView identifier);

// Creates whatever is missing of the tables and their indexes, and
// upgrades an older file in place: the fields it lacks are appended to its
// tables, every record kept (a new field reads empty).  All of it in one
// transaction.
void create(sqlite3 *db);

// The appended fields `db` lacks, as "Table.Field"; empty when it is up to
// date.  For readers that cannot upgrade (a file opened read-only).
QStringList missingFields(sqlite3 *db);

// True when `db` has the four first tables with every field but the appended ones:
// a data file of this program, up to date or older.
bool hasFirstFields(sqlite3 *db);

} // namespace schema
} // namespace velbo
