#include "ReportFiles.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QProcess>
#include <QTemporaryDir>
#include <QXmlStreamReader>

using namespace Qt::StringLiterals;

namespace velbo::test {

QByteArray runTool(const QString &program, const QStringList &arguments, bool *ok)
{
    QProcess process;
    process.start(program, arguments);
    const bool done = process.waitForFinished(60000) && process.exitStatus() == QProcess::NormalExit
                      && process.exitCode() == 0;
    if (ok)
        *ok = done;
    return done ? process.readAllStandardOutput() : QByteArray();
}

QStringList pdfPages(const QString &pdf)
{
    QString text = QString::fromUtf8(runTool(u"pdftotext"_s, {u"-layout"_s, pdf, u"-"_s}));
    QStringList pages = text.split(u'\f');
    if (!pages.isEmpty() && pages.last().trimmed().isEmpty())
        pages.removeLast();
    return pages;
}

QList<PdfPage> pdfWords(const QString &pdf)
{
    QList<PdfPage> pages;
    QXmlStreamReader xml(runTool(u"pdftotext"_s, {u"-bbox"_s, pdf, u"-"_s}));
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        const auto a = xml.attributes();
        auto number = [&](const char16_t *name) { return a.value(QString::fromUtf16(name)).toDouble(); };
        if (xml.name() == u"page") {
            pages.append(PdfPage{QSizeF(number(u"width"), number(u"height")), {}});
        } else if (xml.name() == u"word" && !pages.isEmpty()) {
            const QRectF box(QPointF(number(u"xMin"), number(u"yMin")),
                             QPointF(number(u"xMax"), number(u"yMax")));
            pages.last().words.append(PdfWord{xml.readElementText(), box});
        }
    }
    return pages;
}

QImage pdfPageImage(const QString &pdf, int page, int dpi)
{
    QTemporaryDir dir;
    const QString base = dir.filePath(u"page"_s);
    runTool(u"pdftoppm"_s, {u"-png"_s, u"-r"_s, QString::number(dpi), u"-f"_s, QString::number(page),
                            u"-l"_s, QString::number(page), u"-singlefile"_s, pdf, base});
    return QImage(base + u".png"_s);
}

QJsonObject htmlStructure(const QString &htmlFile)
{
    const QString script = QDir(QStringLiteral(VELBO_TEST_DATA)).filePath(u"html_structure.py"_s);
    return QJsonDocument::fromJson(runTool(u"python3"_s, {script, htmlFile})).object();
}

} // namespace velbo::test
