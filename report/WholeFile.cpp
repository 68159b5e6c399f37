#include "report/WholeFile.h"

#include <QFile>
#include <QSaveFile>

#include <sys/stat.h>

using namespace Qt::StringLiterals;

namespace velbo {

namespace {

// Writes every byte through an open, unbuffered device; false at the first
// write that fails.  After a short count the next write meets the error
// itself and leaves its reason in errorString().
bool writeAll(QFileDevice &file, const QByteArray &bytes)
{
    qsizetype done = 0;
    while (done < bytes.size()) {
        const qint64 n = file.write(bytes.constData() + done, bytes.size() - done);
        if (n <= 0)
            return false;
        done += n;
    }
    return true;
}

QString reason(const QString &path, const QFileDevice &file)
{
    return u"Impossibile scrivere %1: %2"_s.arg(path, file.errorString());
}

// A FIFO or a device is opened and written as it is: renaming a new file
// over it would put a regular file in its place.  Opening a FIFO waits for
// its reader, as any writer of a FIFO does.
bool writeInPlace(const QString &path, const QByteArray &bytes, QString *error)
{
    QFile file(path);
    if (file.open(QIODevice::WriteOnly | QIODevice::Unbuffered) && writeAll(file, bytes)) {
        file.close();
        if (file.error() == QFileDevice::NoError)
            return true;
    }
    if (error)
        *error = reason(path, file);
    return false;
}

} // namespace

bool isSpecialFile(const QString &path)
{
    struct stat info;
    if (::stat(QFile::encodeName(path).constData(), &info) != 0)
        return false;
    return !S_ISREG(info.st_mode) && !S_ISDIR(info.st_mode);
}

bool writeWholeFile(const QString &path, const QByteArray &bytes, QString *error)
{
    if (isSpecialFile(path))
        return writeInPlace(path, bytes, error);

    QSaveFile file(path);
    auto fail = [&] {
        if (error)
            *error = reason(path, file);
        file.cancelWriting();
        return false;
    };
    // Unbuffered: a buffered write that falls short would only fail when the
    // buffer is flushed by commit(), which does not report it, and a cut
    // file would take the place of the whole one.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return fail();
    if (!writeAll(file, bytes))
        return fail();
    if (!file.commit())
        return fail();
    return true;
}

} // namespace velbo
