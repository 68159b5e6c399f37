#include "cli/ReportOutput.h"

#include "app/Error.h"
#include "report/PageNumbers.h"
#include "report/PrintDocument.h"
#include "report/ResultsReport.h"
#include "report/WholeFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <functional>

#include <sys/stat.h>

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
    // Written in place: only the file itself must let us write.
    if (isSpecialFile(path))
        return info.isWritable() ? QString() : u"scrittura non permessa"_s;
    if (!folder.exists())
        return u"la cartella \"%1\" non esiste"_s.arg(QDir::toNativeSeparators(info.path()));
    if (!folder.isDir())
        return u"\"%1\" non è una cartella"_s.arg(QDir::toNativeSeparators(info.path()));
    if ((info.exists() && !info.isWritable()) || !folder.isWritable())
        return u"scrittura non permessa"_s;
    return {};
}

// Whether the two paths name one file: the same inode when both exist
// (through links, /dev/stdout and the like), otherwise the same place.
bool sameFile(const QString &a, const QString &b)
{
    struct stat first, second;
    if (::stat(QFile::encodeName(a).constData(), &first) == 0
        && ::stat(QFile::encodeName(b).constData(), &second) == 0)
        return first.st_dev == second.st_dev && first.st_ino == second.st_ino;
    auto place = [](const QString &path) {
        const QFileInfo info(path);
        const QString folder = QFileInfo(info.absolutePath()).canonicalFilePath();
        return (folder.isEmpty() ? info.absolutePath() : folder) + u'/' + info.fileName();
    };
    return place(a) == place(b);
}

[[noreturn]] void cannotWrite(const QString &path, const QString &reason)
{
    throw Error(u"impossibile scrivere il file \"%1\": %2"_s.arg(QDir::toNativeSeparators(path), reason));
}

// Runs a whole-or-nothing writer; its failure is told in the user's words.
void writeOrFail(const QString &path, const std::function<bool(QString *)> &write)
{
    QString error;
    if (!write(&error)) {
        const QString reason = obstacle(path);
        cannotWrite(path, reason.isEmpty() ? u"scrittura non riuscita"_s : reason);
    }
}

} // namespace

void writeReportFiles(const QString &title, const ResultsListing &listing, const ReportFiles &files)
{
    writeReportFiles([&](PrintDocument &document) { composeResultsReport(document, title, listing); }, files);
}

void writeReportFiles(const std::function<void(PrintDocument &)> &compose, const ReportFiles &files)
{
    // The PDF written over the HTML would leave neither report.
    if (!files.html.isEmpty() && !files.pdf.isEmpty() && sameFile(files.html, files.pdf))
        throw Error(u"--html e --pdf indicano lo stesso file \"%1\": servono due file diversi"_s
                        .arg(QDir::toNativeSeparators(files.pdf)));
    // A file that plainly cannot be written stops everything before the
    // first is written, so that asking for both gives both or neither.
    for (const QString &path : {files.html, files.pdf})
        if (const QString reason = path.isEmpty() ? QString() : obstacle(path); !reason.isEmpty())
            cannotWrite(path, reason);

    // Composed without an export file: the export's text is written here.
    PrintDocument document;
    installPageNumbers(document);
    compose(document);
    if (!files.html.isEmpty())
        writeOrFail(files.html, [&](QString *error) {
            return writeWholeFile(files.html, document.html().toUtf8(), error);
        });
    if (!files.pdf.isEmpty())
        writeOrFail(files.pdf, [&](QString *error) { return document.writePdf(files.pdf, error); });
}

} // namespace velbo
