#include "report/TableFormat.h"

#include "app/Numbers.h"

#include <algorithm>

namespace velbo {

QList<TableColumn> parseTableFormat(QStringView format)
{
    const qsizetype end = format.indexOf(u';');
    if (end >= 0)
        format = format.first(end);
    QList<TableColumn> columns;
    if (format.trimmed().isEmpty())
        return columns;
    for (QStringView part : format.split(u'|')) {
        part = part.trimmed();
        TableColumn column;
        if (part.startsWith(u'+')) {
            column.rule = true;
            part = part.sliced(1).trimmed();
        }
        if (!part.isEmpty()) {
            switch (part.front().unicode()) {
            case u'^': column.alignment = Qt::AlignHCenter; part = part.sliced(1); break;
            case u'>': column.alignment = Qt::AlignRight; part = part.sliced(1); break;
            case u'<': column.alignment = Qt::AlignLeft; part = part.sliced(1); break;
            default: break;
            }
        }
        column.width = std::max(0, int(leadingNumber(part)));
        columns.append(column);
    }
    return columns;
}

QList<TableCell> tableCells(QStringView format, QStringView body)
{
    const QList<TableColumn> columns = parseTableFormat(format);
    const QList<QStringView> texts = body.split(u'|');
    const qsizetype n = std::max(columns.size(), texts.size());
    QList<TableCell> cells;
    cells.reserve(n);
    for (qsizetype i = 0; i < n; ++i) {
        TableCell cell;
        if (i < texts.size())
            cell.text = texts[i].toString();
        if (i < columns.size())
            cell.column = columns[i];
        else
            cell.column.width = 1440;
        cells.append(std::move(cell));
    }
    return cells;
}

} // namespace velbo
