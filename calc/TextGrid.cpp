#include "calc/TextGrid.h"

#include <algorithm>

namespace velbo {

TextGrid::TextGrid(int cols)
    : m_cols(std::max(cols, 0))
{
    m_widths.fill(-1, m_cols);
    m_rows.append(emptyRow());
}

TextGrid::Row TextGrid::emptyRow() const
{
    Row row;
    row.cells.resize(m_cols);
    return row;
}

void TextGrid::setRows(int n)
{
    n = std::max(n, 0);
    if (n < rows()) {
        m_rows.resize(n);
        return;
    }
    m_rows.reserve(n);
    while (rows() < n)
        m_rows.append(emptyRow());
}

void TextGrid::setCols(int n)
{
    n = std::max(n, 0);
    m_cols = n;
    m_widths.resize(n, -1);
    for (Row &row : m_rows) {
        row.cells.resize(n);
        if (!row.colors.isEmpty())
            row.colors.resize(n);
    }
}

QString TextGrid::text(int row, int col) const
{
    return contains(row, col) ? m_rows[row].cells[col] : QString();
}

void TextGrid::setText(int row, int col, const QString &text)
{
    if (contains(row, col))
        m_rows[row].cells[col] = text;
}

void TextGrid::appendRow(QStringView tabSeparated)
{
    Row row = emptyRow();
    int col = 0;
    for (QStringView part : tabSeparated.tokenize(u'\t')) {
        if (col >= m_cols)
            break;
        row.cells[col++] = part.toString();
    }
    m_rows.append(std::move(row));
}

void TextGrid::appendRow(const QStringList &cells)
{
    Row row = emptyRow();
    const int n = std::min(int(cells.size()), m_cols);
    for (int col = 0; col < n; ++col)
        row.cells[col] = cells[col];
    m_rows.append(std::move(row));
}

int TextGrid::colWidth(int col) const
{
    return col >= 0 && col < m_cols ? m_widths[col] : -1;
}

void TextGrid::setColWidth(int col, int twips)
{
    if (col >= 0 && col < m_cols)
        m_widths[col] = twips;
}

QColor TextGrid::color(int row, int col) const
{
    if (!contains(row, col) || m_rows[row].colors.isEmpty())
        return {};
    return m_rows[row].colors[col];
}

void TextGrid::setColor(int row, int col, const QColor &color)
{
    if (!contains(row, col))
        return;
    Row &r = m_rows[row];
    if (r.colors.isEmpty())
        r.colors.resize(m_cols);
    r.colors[col] = color;
}

QString alignedRow(const QStringList &cells, const QList<qsizetype> &widths)
{
    QString line;
    for (int c = 0; c < cells.size(); ++c) {
        if (c == 0)
            line += cells[c].leftJustified(widths[c]);
        else
            line += QStringLiteral("  ") + cells[c].rightJustified(widths[c]);
    }
    while (line.endsWith(u' '))
        line.chop(1);
    return line;
}

} // namespace velbo
