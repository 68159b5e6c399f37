// Reading back what the print document wrote, with outside tools: PDF pages
// as text (pdftotext), words with their boxes (pdftotext -bbox), pages as
// pictures (pdftoppm), and HTML through Python's html.parser.
#pragma once

#include <QImage>
#include <QJsonObject>
#include <QList>
#include <QRectF>
#include <QString>
#include <QStringList>

namespace velbo::test {

// Runs a program to its end and gives its standard output; an empty text,
// with *ok false, when it could not run or failed.
QByteArray runTool(const QString &program, const QStringList &arguments, bool *ok = nullptr);

// The text of every page, in order, as pdftotext lays it out.
QStringList pdfPages(const QString &pdf);

struct PdfWord
{
    QString text;
    QRectF box; // points from the page's top left corner
};
struct PdfPage
{
    QSizeF size; // points
    QList<PdfWord> words;
};
QList<PdfPage> pdfWords(const QString &pdf);

// Page `page` (1-based) at `dpi`.
QImage pdfPageImage(const QString &pdf, int page, int dpi);

// The structure printed by data/html_structure.py.
QJsonObject htmlStructure(const QString &htmlFile);

} // namespace velbo::test
