// Table rows described by a format text and a body text, and how a cell's
// text is set in its column.
//
// The format lists one column per cell, separated by "|" and closed by ";":
// an optional "+" (a rule drawn on the column's left edge), an alignment
// mark ("^" centred, ">" right, "<" left; left when absent) and the width in
// twips.  Whatever follows the first ";" is not part of the columns.  The
// body holds the cell texts joined by "|".
//
// A cell never cuts its text: text wider than its column is drawn smaller,
// or on two lines, until it fits (see CellFitter).
#pragma once

#include "report/TextStyle.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <memory>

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

// Smallest size, in points, that a cell's text is shrunk to.
inline constexpr double MinCellTextSize = 5;

// A cell's text as it is drawn: its size in points and its lines, one, or
// two when it had to be broken.
struct CellText
{
    double size = 0;
    QStringList lines;
};

// Sets the texts of cells written in one style into their columns.
//
// Widths are those of the font the document draws with (TextStyle::
// twipsFont, sized in pixels, unhinted), so the result does not depend on
// the screen or the printer.
class CellFitter
{
public:
    explicit CellFitter(const TextStyle &style);
    ~CellFitter();

    const TextStyle &style() const;

    // Sets `text` into `room` twips of width.  Text that fits keeps its
    // size.  Wider text of several words (a heading) is broken at its
    // blanks into as many lines as it needs at its own size, so that it
    // reads as the body does; only a word wider than the room makes it
    // smaller, in steps of a quarter point down to MinCellTextSize (or the
    // style's own size, when that is smaller).  A single word (a number) too
    // wide is drawn smaller the same way.  Text that fits in no way is set
    // at the smallest size: it then passes the edges of its room, which
    // loses less than cutting it would.
    CellText fit(const QString &text, int room);

private:
    QStringList wrapped(const QString &text, double size, int room);

    class Widths;
    std::unique_ptr<Widths> m_widths;
};

} // namespace velbo
