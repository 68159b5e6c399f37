// The HTML form of a print document: its paragraphs, table rows and
// pictures in the order they were written, without pages.
//
// Consecutive table rows make one <table>, each cell its own <td> carrying
// its alignment, so that a spreadsheet opening the file finds every value in
// a cell of its own.  Pictures are embedded as PNG data.  Every text is
// escaped and the file declares UTF-8.
//
// Items are either kept, to be written as a whole at the end (write(),
// html()), or streamed: each goes out as UTF-8 text the moment it is added,
// and nothing of it is kept, so that a report of any length takes no more
// memory than its longest item.
#pragma once

#include "report/LineDrawing.h"
#include "report/TableFormat.h"
#include "report/TextStyle.h"

#include <QByteArrayView>
#include <QImage>
#include <QSize>
#include <QString>

#include <functional>
#include <memory>
#include <vector>

namespace velbo {

class HtmlExport
{
public:
    using Sink = std::function<void(QByteArrayView utf8)>;
    // Turns a text holding marks to be filled in later (page references)
    // into the text to show; called only for texts holding such marks.
    using Resolver = std::function<QString(const QString &)>;

    // Forgets the kept items, or (streaming) begins a new file: its head
    // goes out at once.
    void clear();

    // Streams every item from the next clear() on to `sink` instead of
    // keeping it; an empty sink goes back to keeping.  finish() writes the
    // end of the file.
    void streamTo(Sink sink) { m_sink = std::move(sink); }
    bool isStreaming() const { return bool(m_sink); }
    void finish();

    void setResolver(Resolver resolver) { m_resolve = std::move(resolver); }
    // Whether a text holds a mark that the resolver fills in.
    using MarkTest = bool (*)(const QString &);
    void setMarkTest(MarkTest test) { m_hasMark = test; }

    void addParagraph(const QString &text, const TextStyle &style);
    void addRow(const QList<TableCell> &cells, const TextStyle &style);
    // sizeTwips: the size the picture is drawn at in the document.
    void addPicture(const QImage &image, QSize sizeTwips);
    // A drawing becomes its image only when its HTML is written.
    void addPicture(const LineDrawing &drawing, QSize sizeTwips);

    // The kept items as one text.
    QString html() const;

    // Replaces the file at path with the kept items, written a piece at a
    // time.  On failure returns false, sets *error (when given) to the
    // reason and leaves any earlier file untouched.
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
        std::shared_ptr<const LineDrawing> drawing; // Picture, instead of image
    };
    // Appends the HTML of `item` to `out`; `inTable` follows the open table.
    void render(const Item &item, bool &inTable, QString &out) const;
    QString text(const QString &raw) const;
    void add(Item &&item);
    // Every kept item's HTML, head to tail, in pieces of about `piece`
    // characters.
    void writeKept(const std::function<void(const QString &)> &out, qsizetype piece) const;

    std::vector<Item> m_items;
    Sink m_sink;
    bool m_streamInTable = false;
    Resolver m_resolve;
    MarkTest m_hasMark = nullptr;
};

} // namespace velbo
