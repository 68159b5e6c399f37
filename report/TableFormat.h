// Table rows described by a format text and a body text.
//
// The format lists one column per cell, separated by "|" and closed by ";":
// an optional "+" (a rule drawn on the column's left edge), an alignment
// mark ("^" centred, ">" right, "<" left; left when absent) and the width in
// twips.  Whatever follows the first ";" is not part of the columns.  The
// body holds the cell texts joined by "|".
#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>

namespace velbo {

struct TableColumn
{
    Qt::Alignment alignment = Qt::AlignLeft;
    int width = 0;      // twips
    bool rule = false;  // "+": a rule on the left edge

    bool operator==(const TableColumn &) const = default;
};

struct TableCell
{
    QString text;
    TableColumn column;
};

QList<TableColumn> parseTableFormat(QStringView format);

// The cells of one row: as many as the format has columns or the body has
// texts, whichever is more.  A text beyond the format's columns gets a
// left-aligned column 1440 twips wide; a column beyond the texts is empty.
QList<TableCell> tableCells(QStringView format, QStringView body);

} // namespace velbo
