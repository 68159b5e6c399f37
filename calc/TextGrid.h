// A grid of text cells: the input sheet that carries a beam to the solver and
// the tables of the results listing are made of it.
//
// rows() x cols() cells, each a QString that is empty until written; row 0 is
// the header row by the convention of every user of the grid.  Beside the
// texts the grid keeps a width in twips per column and a colour per cell (an
// invalid QColor when none).  Cells hold exactly the text written into them:
// nothing here knows about numbers.
//
// The results of a beam of 100,000 spans fill millions of cells: they are
// kept packed, every row's texts one after another in one buffer, so that a
// cell costs its characters and little more.
#pragma once

#include <QColor>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <vector>

namespace velbo {

class TextGrid
{
public:
    // One row (the header row) of `cols` empty cells.
    explicit TextGrid(int cols = 1);

    int rows() const { return int(m_rows.size()); }
    int cols() const { return m_cols; }

    // Cuts the grid back to n rows (dropping the texts and colours of the rows
    // beyond) or grows it with empty rows.  A negative n counts as 0.
    void setRows(int n);
    // Cuts every row back to n cells or widens it with empty cells; widths of
    // new columns are unset.  A negative n counts as 0.
    void setCols(int n);

    // The text of a cell; an empty text outside the grid.
    QString text(int row, int col) const;
    // The texts of a row's cols() cells into `cells`, read in one pass and
    // viewed in the grid itself: valid until the grid next changes.  A row
    // outside the grid gives empty texts.
    void viewRow(int row, std::vector<QStringView> &cells) const;
    // Writes a cell; a cell outside the grid is not written.
    void setText(int row, int col, const QString &text);
    // Writes the first cells of a row, as many as `cells` gives up to cols();
    // a row outside the grid is not written.
    void setRow(int row, const QStringList &cells);

    // Appends a row given as texts separated by tab characters: the first
    // cols() texts fill the row, texts beyond are dropped, missing ones leave
    // empty cells.
    void appendRow(QStringView tabSeparated);
    void appendRow(const QStringList &cells);

    // Width of a column in twips; -1 when never set.
    int colWidth(int col) const;
    void setColWidth(int col, int twips);

    QColor color(int row, int col) const;
    void setColor(int row, int col, const QColor &color);

private:
    bool contains(int row, int col) const
    {
        return row >= 0 && row < rows() && col >= 0 && col < m_cols;
    }
    // A row is its cells in order, each its length (one character, or a
    // mark and two characters for a text of 65,535 characters or more) and
    // then its characters.
    static void appendCell(QString &to, QStringView text);
    // Where the cell after the one at `at` begins; its text into *text.
    qsizetype readCell(qsizetype at, QStringView *text = nullptr) const;
    QStringList cellsOf(int row) const;
    void appendEncoded(const QStringList &cells);
    // Puts a row written anew at the end of the buffer, the old one left
    // as waste until there is enough of it to pack the buffer again.
    void rewriteRow(int row, const QStringList &cells);
    void pack();

    QString m_buffer;                // every row, one after another
    std::vector<qsizetype> m_rows;   // where each row starts in m_buffer
    qsizetype m_waste = 0;           // characters of rows written anew
    QHash<int, QList<QColor>> m_colors; // rows with a colour set
    QList<int> m_widths;
    int m_cols = 0;
};

// One line of a table as plain text: column 0 to the left, the others to
// the right in their widths, two blanks between columns, no blank at the end.
QString alignedRow(const QStringList &cells, const QList<qsizetype> &widths);
// Every row of `grid` so, each column as wide as its widest cell, each line
// ending in a newline.
QString alignedRows(const TextGrid &grid);

} // namespace velbo
