#include "calc/TextGrid.h"

#include <algorithm>

namespace velbo {

namespace {

// A cell's length that does not fit in one character: this mark, then the
// length in two.
constexpr char16_t LongCell = 0xFFFF;

} // namespace

TextGrid::TextGrid(int cols)
    : m_cols(std::max(cols, 0))
{
    m_widths.fill(-1, m_cols);
    appendEncoded({});
}

void TextGrid::appendCell(QString &to, QStringView text)
{
    const qsizetype n = text.size();
    if (n < LongCell) {
        to += QChar(char16_t(n));
    } else {
        to += QChar(LongCell);
        to += QChar(char16_t(quint32(n) >> 16));
        to += QChar(char16_t(quint32(n) & 0xFFFF));
    }
    to += text;
}

qsizetype TextGrid::readCell(qsizetype at, QStringView *text) const
{
    const QChar *data = m_buffer.constData();
    qsizetype n = data[at].unicode();
    ++at;
    if (n == LongCell) {
        n = (qsizetype(data[at].unicode()) << 16) | data[at + 1].unicode();
        at += 2;
    }
    if (text)
        *text = QStringView(data + at, n);
    return at + n;
}

QStringList TextGrid::cellsOf(int row) const
{
    QStringList cells;
    cells.reserve(m_cols);
    qsizetype at = m_rows[size_t(row)];
    for (int c = 0; c < m_cols; ++c) {
        QStringView text;
        at = readCell(at, &text);
        cells << text.toString();
    }
    return cells;
}

void TextGrid::appendEncoded(const QStringList &cells)
{
    m_rows.push_back(m_buffer.size());
    for (int c = 0; c < m_cols; ++c)
        appendCell(m_buffer, c < cells.size() ? QStringView(cells[c]) : QStringView());
}

void TextGrid::rewriteRow(int row, const QStringList &cells)
{
    const qsizetype start = m_rows[size_t(row)];
    qsizetype end = start;
    for (int c = 0; c < m_cols; ++c)
        end = readCell(end);
    m_waste += end - start;
    m_rows[size_t(row)] = m_buffer.size();
    for (int c = 0; c < m_cols; ++c)
        appendCell(m_buffer, c < cells.size() ? QStringView(cells[c]) : QStringView());
    if (m_waste > 4096 && m_waste > m_buffer.size() / 2)
        pack();
}

void TextGrid::pack()
{
    QString packed;
    packed.reserve(std::max<qsizetype>(0, m_buffer.size() - m_waste));
    for (qsizetype &start : m_rows) {
        qsizetype end = start;
        for (int c = 0; c < m_cols; ++c)
            end = readCell(end);
        const qsizetype moved = packed.size();
        packed += QStringView(m_buffer).sliced(start, end - start);
        start = moved;
    }
    m_buffer = std::move(packed);
    m_waste = 0;
}

void TextGrid::setRows(int n)
{
    n = std::max(n, 0);
    if (n < rows()) {
        if (n == 0) {
            m_buffer.clear();
            m_waste = 0;
        } else {
            // The rows dropped are waste like rows written anew.
            const qsizetype kept = *std::max_element(m_rows.begin(), m_rows.begin() + n);
            qsizetype end = kept;
            for (int c = 0; c < m_cols; ++c)
                end = readCell(end);
            m_waste += m_buffer.size() - end;
            m_buffer.truncate(end);
        }
        m_rows.resize(size_t(n));
        for (auto it = m_colors.begin(); it != m_colors.end();)
            it = it.key() >= n ? m_colors.erase(it) : std::next(it);
        if (m_waste > m_buffer.size() / 2)
            pack();
        return;
    }
    m_rows.reserve(size_t(n));
    while (rows() < n)
        appendEncoded({});
}

void TextGrid::setCols(int n)
{
    n = std::max(n, 0);
    std::vector<QStringList> all;
    all.reserve(m_rows.size());
    for (int r = 0; r < rows(); ++r)
        all.push_back(cellsOf(r));
    m_cols = n;
    m_widths.resize(n, -1);
    m_buffer.clear();
    m_rows.clear();
    m_waste = 0;
    for (const QStringList &cells : all)
        appendEncoded(cells);
    for (QList<QColor> &colors : m_colors)
        colors.resize(n);
}

void TextGrid::viewRow(int row, std::vector<QStringView> &cells) const
{
    cells.assign(size_t(m_cols), QStringView());
    if (row < 0 || row >= rows())
        return;
    qsizetype at = m_rows[size_t(row)];
    for (int c = 0; c < m_cols; ++c)
        at = readCell(at, &cells[size_t(c)]);
}

QString TextGrid::text(int row, int col) const
{
    if (!contains(row, col))
        return {};
    qsizetype at = m_rows[size_t(row)];
    for (int c = 0; c < col; ++c)
        at = readCell(at);
    QStringView text;
    readCell(at, &text);
    return text.toString();
}

void TextGrid::setRow(int row, const QStringList &texts)
{
    if (!contains(row, 0))
        return;
    QStringList cells = cellsOf(row);
    for (int c = 0; c < texts.size() && c < m_cols; ++c)
        cells[c] = texts[c];
    rewriteRow(row, cells);
}

void TextGrid::setText(int row, int col, const QString &text)
{
    if (!contains(row, col))
        return;
    QStringList cells = cellsOf(row);
    if (cells[col] == text)
        return;
    cells[col] = text;
    rewriteRow(row, cells);
}

void TextGrid::appendRow(QStringView tabSeparated)
{
    QStringList cells;
    for (QStringView part : tabSeparated.tokenize(u'\t')) {
        if (cells.size() >= m_cols)
            break;
        cells << part.toString();
    }
    appendEncoded(cells);
}

void TextGrid::appendRow(const QStringList &cells) { appendEncoded(cells); }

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
    if (!contains(row, col))
        return {};
    const auto it = m_colors.constFind(row);
    return it == m_colors.constEnd() ? QColor() : it->at(col);
}

void TextGrid::setColor(int row, int col, const QColor &color)
{
    if (!contains(row, col))
        return;
    QList<QColor> &colors = m_colors[row];
    if (colors.isEmpty())
        colors.resize(m_cols);
    colors[col] = color;
}

namespace {

// Appends one line of `cells` aligned in `widths` to `out`, as alignedRow
// writes it.
template <typename Cells>
void appendAligned(QString &out, const Cells &cells, const QList<qsizetype> &widths)
{
    const qsizetype start = out.size();
    for (qsizetype c = 0; c < qsizetype(cells.size()); ++c) {
        const QStringView cell(cells[size_t(c)]);
        const qsizetype blanks = std::max<qsizetype>(0, widths[c] - cell.size());
        if (c == 0) {
            out += cell;
            out.resize(out.size() + blanks, u' ');
        } else {
            out.resize(out.size() + 2 + blanks, u' ');
            out += cell;
        }
    }
    qsizetype end = out.size();
    while (end > start && out[end - 1] == u' ')
        --end;
    out.truncate(end);
}

} // namespace

QString alignedRow(const QStringList &cells, const QList<qsizetype> &widths)
{
    QString line;
    appendAligned(line, cells, widths);
    return line;
}

QString alignedRows(const TextGrid &grid)
{
    // Each row read once, its cells viewed where the grid keeps them: a
    // long beam's stations run to thousands of rows.
    std::vector<QStringView> cells;
    QList<qsizetype> widths(grid.cols(), 0);
    for (int r = 0; r < grid.rows(); ++r) {
        grid.viewRow(r, cells);
        for (int c = 0; c < grid.cols(); ++c)
            widths[c] = std::max(widths[c], cells[size_t(c)].size());
    }
    qsizetype line = 1;
    for (const qsizetype w : widths)
        line += w + 2;
    QString out;
    out.reserve(line * grid.rows());
    for (int r = 0; r < grid.rows(); ++r) {
        grid.viewRow(r, cells);
        appendAligned(out, cells, widths);
        out += u'\n';
    }
    return out;
}

} // namespace velbo
