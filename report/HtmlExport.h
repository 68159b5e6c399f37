// The HTML form of a print document: its paragraphs, table rows and
// pictures in the order they were written, without pages.
//
// Consecutive table rows make one <table>, each cell its own <td> carrying
// its alignment, so that a spreadsheet opening the file finds every value in
// a cell of its own.  Pictures are embedded as PNG data.  Every text is
// escaped and the file declares UTF-8.  Writing goes through QSaveFile: the
// file is either wholly replaced or left as it was.
#pragma once

#include "report/TableFormat.h"
#include "report/TextStyle.h"

#include <QImage>
#include <QSize>
#include <QString>

#include <vector>

namespace velbo {

class HtmlExport
{
public:
    void clear();

    void addParagraph(const QString &text, const TextStyle &style);
    void addRow(const QList<TableCell> &cells, const TextStyle &style);
    // sizeTwips: the size the picture is drawn at in the document.
    void addPicture(const QImage &image, QSize sizeTwips);

    QString html() const;

    // Replaces the file at path with html().  On failure returns false, sets
    // *error (when given) to the reason and leaves any earlier file untouched.
    bool write(const QString &path, QString *error = nullptr) const;

private:
    struct Item
    {
        enum Kind { Paragraph, Row, Picture } kind;
        QString text;
        TextStyle style;
        QList<TableCell> cells;
        QImage image;
        QSize size;
    };
    std::vector<Item> m_items;
};

} // namespace velbo
