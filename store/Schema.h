// The tables of the data file and their fields, in table order: the four
// of the first files, then Carichi (loads on part of a span).
//
// Field names are kept exactly, hyphens and the lower-case x2 included, and
// are always quoted when they reach SQL.  Cantiere, Velbo and Campate have a
// counter key `ID` (an SQLite INTEGER PRIMARY KEY AUTOINCREMENT, so that a
// key is never handed out twice); Appoggio has no key of its own and its
// records are told apart by SQLite's rowid.
//
// A file is upgraded only when every table in it has a shape that this
// program or an earlier version wrote: exactly the first fields of the
// table, in order, with their types, and nothing else.  Anything else in the
// schema (a field renamed by a damaged byte, one missing from the middle,
// fields out of order, a table or index we do not know) is damage, and a
// damaged file is never written to.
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
    // How many of the fields the earlier versions wrote, oldest first (the
    // table as this version writes it is the last shape, not listed).
    std::vector<int> olderShapes = {};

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

// What the schema of a file is to this program.
enum class Shape {
    Empty,   // no table at all: a new file
    Current, // every table as this version writes it
    Older,   // every table as this or an earlier version wrote it, some older
    Foreign, // not a data file of this program: none of its tables, or
             // one of the first ones missing, and nothing damaged
    Damaged, // a table or index of ours otherwise than any version wrote
             // it, or one we do not know beside ours
};

struct ShapeCheck
{
    Shape shape = Shape::Empty;
    QString fault; // Damaged: what is wrong, in Italian, to follow a colon
};

// Reads the schema only.  Throws Error when it cannot be read.
ShapeCheck checkShape(sqlite3 *db);

// The field names of `table` in `db`, in their order (empty when there is
// no such table).
QStringList columnsOf(sqlite3 *db, QStringView table);

} // namespace schema
} // namespace velbo
