#include "cli/ReportOutput.h"

#include "app/Error.h"
#include "report/PageNumbers.h"
#include "report/PrintDocument.h"
#include "report/ResultsReport.h"

#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QPdfWriter>
#include <QSaveFile>

namespace velbo {

using namespace Qt::StringLiterals;

namespace {

// What stands in the way of writing path, as far as can be seen from
// outside; empty when nothing does.  The writers' own reasons come from the
// system in English, so the usual ones are told here in the user's words.
QString obstacle(const QString &path)
{
    const QFileInfo info(path);
    const QFileInfo folder(info.absolutePath());
    if (info.isDir())
        return u"è una cartella"_s;
    if (!folder.exists())
        return u"la cartella \"%1\" non esiste"_s.arg(QDir::toNativeSeparators(info.path()));
    if (!folder.isDir())
        return u"\"%1\" non è una cartella"_s.arg(QDir::toNativeSeparators(info.path()));
    if ((info.exists() && !info.isWritable()) || !folder.isWritable())
        return u"scrittura non permessa"_s;
    return {};
}

[[noreturn]] void cannotWrite(const QString &path, const QString &reason)
{
    throw Error(u"impossibile scrivere il file \"%1\": %2"_s.arg(QDir::toNativeSeparators(path), reason));
}

// Replaces the file with bytes, or leaves it as it was.  Unbuffered: through
// QSaveFile's buffer, the error of a write cut short (disk full, file size
// limit) shows only at commit(), which then puts the truncated file in place
// all the same.
void writeWhole(const QString &path, const QByteArray &bytes)
{
    QSaveFile file(path);
    bool written = file.open(QIODevice::WriteOnly | QIODevice::Unbuffered);
    for (qsizetype done = 0; written && done < bytes.size();) {
        const qint64 n = file.write(bytes.constData() + done, bytes.size() - done);
        written = n > 0;
        done += n;
    }
    if (!written || !file.commit()) {
        file.cancelWriting();
        const QString reason = obstacle(path);
        cannotWrite(path, reason.isEmpty() ? u"scrittura non riuscita"_s : reason);
    }
}

// The document as the print document's own PDF output lays it out.
QByteArray pdfOf(const PrintDocument &document)
{
    QByteArray pdf;
    QBuffer buffer(&pdf);
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter writer(&buffer);
    writer.setCreator(u"Velbo"_s);
    writer.setResolution(1200);
    if (!document.render(writer))
        throw Error(u"il rapporto non ha pagine"_s);
    return pdf;
}

} // namespace

void writeReportFiles(const QString &title, const ResultsListing &listing, const ReportFiles &files)
{
    // A file that plainly cannot be written stops everything before the
    // first is written, so that asking for both gives both or neither.
    for (const QString &path : {files.html, files.pdf})
        if (const QString reason = path.isEmpty() ? QString() : obstacle(path); !reason.isEmpty())
            cannotWrite(path, reason);

    // Composed without an export file: the export's text is written here,
    // by the checked writer above.
    PrintDocument document;
    installPageNumbers(document);
    composeResultsReport(document, title, listing);
    if (!files.html.isEmpty())
        writeWhole(files.html, document.html().toUtf8());
    if (!files.pdf.isEmpty())
        writeWhole(files.pdf, pdfOf(document));
}

} // namespace velbo
