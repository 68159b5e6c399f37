#include "report/HtmlExport.h"

#include "report/WholeFile.h"

#include <QBuffer>

using namespace Qt::StringLiterals;

namespace velbo {

namespace {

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

} // namespace

void HtmlExport::clear() { m_items.clear(); }

void HtmlExport::addParagraph(const QString &text, const TextStyle &style)
{
    m_items.push_back({Item::Paragraph, text, style, {}, {}, {}});
}

void HtmlExport::addRow(const QList<TableCell> &cells, const TextStyle &style)
{
    m_items.push_back({Item::Row, {}, style, cells, {}, {}});
}

void HtmlExport::addPicture(const QImage &image, QSize sizeTwips)
{
    m_items.push_back({Item::Picture, {}, {}, {}, image, sizeTwips});
}

QString HtmlExport::html() const
{
    QString out;
    out.reserve(int(m_items.size()) * 200 + 256);
    out += u"<!DOCTYPE html>\n<html>\n<head>\n<meta charset=\"utf-8\">\n"
           u"<title>Velbo</title>\n</head>\n<body>\n"_s;
    bool inTable = false;
    for (const Item &item : m_items) {
        if (inTable && item.kind != Item::Row) {
            out += u"</table>\n"_s;
            inTable = false;
        }
        switch (item.kind) {
        case Item::Paragraph:
            // Lines of the listing line their columns up with blanks: keep them.
            out += u"<p style=\"margin:0;white-space:pre;"_s + styleAttribute(item.style) + u"\">"_s;
            out += item.text.isEmpty() ? u"&nbsp;"_s : item.text.toHtmlEscaped();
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
                       + cell.text.toHtmlEscaped() + u"</td>"_s;
            }
            out += u"</tr>\n"_s;
            break;
        case Item::Picture:
            out += u"<div><img src=\""_s + pngDataUri(item.image) + u"\" width=\""_s
                   + QString::number(px(item.size.width())) + u"\" height=\""_s
                   + QString::number(px(item.size.height())) + u"\" alt=\"\"></div>\n"_s;
            break;
        }
    }
    if (inTable)
        out += u"</table>\n"_s;
    out += u"</body>\n</html>\n"_s;
    return out;
}

bool HtmlExport::write(const QString &path, QString *error) const
{
    return writeWholeFile(path, html().toUtf8(), error);
}

} // namespace velbo
