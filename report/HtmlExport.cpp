#include "report/HtmlExport.h"

#include "report/WholeFile.h"

#include <QBuffer>

using namespace Qt::StringLiterals;

namespace velbo {

namespace {

const QString Head = u"<!DOCTYPE html>\n<html>\n<head>\n<meta charset=\"utf-8\">\n"
                     u"<title>Velbo</title>\n</head>\n<body>\n"_s;
const QString Tail = u"</body>\n</html>\n"_s;
const QString TableEnd = u"</table>\n"_s;

// Twips to CSS pixels (96 to the inch).
int px(int twips) { return (twips + 7) / 15; }

QString styleAttribute(const TextStyle &s)
{
    QString css = u"font-family:'%1';font-size:%2pt"_s
                      .arg(QString(s.family).remove(u'\'').toHtmlEscaped())
                      .arg(s.size);
    if (s.bold)
        css += u";font-weight:bold"_s;
    if (s.italic)
        css += u";font-style:italic"_s;
    if (s.underline)
        css += u";text-decoration:underline"_s;
    if (s.colour.isValid() && s.colour != QColor(Qt::black))
        css += u";color:"_s + s.colour.name();
    return css;
}

QString alignName(Qt::Alignment a)
{
    if (a & Qt::AlignHCenter)
        return u"center"_s;
    if (a & Qt::AlignRight)
        return u"right"_s;
    return u"left"_s;
}

QString pngDataUri(const QImage &image)
{
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return u"data:image/png;base64,"_s + QString::fromLatin1(png.toBase64());
}

// About this many characters go out at once when kept items are written.
constexpr qsizetype Piece = 1 << 18;

} // namespace

void HtmlExport::clear()
{
    m_items.clear();
    m_streamInTable = false;
    if (m_sink)
        m_sink(Head.toUtf8());
}

void HtmlExport::finish()
{
    if (!m_sink)
        return;
    QString out;
    if (m_streamInTable)
        out += TableEnd;
    m_streamInTable = false;
    out += Tail;
    m_sink(out.toUtf8());
}

void HtmlExport::add(Item &&item)
{
    if (!m_sink) {
        m_items.push_back(std::move(item));
        return;
    }
    QString out;
    render(item, m_streamInTable, out);
    m_sink(out.toUtf8());
}

void HtmlExport::addParagraph(const QString &text, const TextStyle &style)
{
    add({Item::Paragraph, text, style, {}, {}, {}});
}

void HtmlExport::addRow(const QList<TableCell> &cells, const TextStyle &style)
{
    add({Item::Row, {}, style, cells, {}, {}});
}

void HtmlExport::addPicture(const QImage &image, QSize sizeTwips)
{
    add({Item::Picture, {}, {}, {}, image, sizeTwips, {}});
}

void HtmlExport::addPicture(const LineDrawing &drawing, QSize sizeTwips)
{
    add({Item::Picture, {}, {}, {}, {}, sizeTwips, std::make_shared<const LineDrawing>(drawing)});
}

QString HtmlExport::text(const QString &raw) const
{
    if (m_resolve && m_hasMark && m_hasMark(raw))
        return m_resolve(raw);
    return raw;
}

void HtmlExport::render(const Item &item, bool &inTable, QString &out) const
{
    if (inTable && item.kind != Item::Row) {
        out += TableEnd;
        inTable = false;
    }
    switch (item.kind) {
    case Item::Paragraph:
        // Lines of the listing line their columns up with blanks: keep them.
        out += u"<p style=\"margin:0;white-space:pre;"_s + styleAttribute(item.style) + u"\">"_s;
        out += item.text.isEmpty() ? u"&nbsp;"_s : text(item.text).toHtmlEscaped();
        out += u"</p>\n"_s;
        break;
    case Item::Row:
        if (!inTable) {
            out += u"<table border=\"1\" cellspacing=\"0\" cellpadding=\"2\" "
                   u"style=\"border-collapse:collapse\">\n"_s;
            inTable = true;
        }
        out += u"<tr style=\""_s + styleAttribute(item.style) + u"\">"_s;
        for (const TableCell &cell : item.cells) {
            out += u"<td align=\""_s + alignName(cell.column.alignment) + u"\" width=\""_s
                   + QString::number(px(cell.column.width)) + u"\">"_s
                   + text(cell.text).toHtmlEscaped() + u"</td>"_s;
        }
        out += u"</tr>\n"_s;
        break;
    case Item::Picture:
        out += u"<div><img src=\""_s + pngDataUri(item.drawing ? item.drawing->toImage() : item.image)
               + u"\" width=\""_s
               + QString::number(px(item.size.width())) + u"\" height=\""_s
               + QString::number(px(item.size.height())) + u"\" alt=\"\"></div>\n"_s;
        break;
    }
}

void HtmlExport::writeKept(const std::function<void(const QString &)> &out, qsizetype piece) const
{
    QString chunk = Head;
    bool inTable = false;
    for (const Item &item : m_items) {
        render(item, inTable, chunk);
        if (chunk.size() >= piece) {
            out(chunk);
            chunk.clear();
        }
    }
    if (inTable)
        chunk += TableEnd;
    chunk += Tail;
    out(chunk);
}

QString HtmlExport::html() const
{
    QString all;
    all.reserve(qsizetype(m_items.size()) * 200 + 256);
    writeKept([&all](const QString &chunk) { all += chunk; }, Piece);
    return all;
}

bool HtmlExport::write(const QString &path, QString *error) const
{
    StreamedFile file(path);
    if (!file.start(error))
        return false;
    writeKept([&file](const QString &chunk) { file.write(chunk.toUtf8()); }, Piece);
    return file.commit(error);
}

} // namespace velbo
