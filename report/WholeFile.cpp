#include "report/WholeFile.h"

#include <QFile>
#include <QSaveFile>

#include <sys/stat.h>

using namespace Qt::StringLiterals;

namespace velbo {

namespace {

// Large enough that a long report goes out in few system calls, small
// enough to be nothing beside the report being built.
constexpr qsizetype BlockSize = 1 << 20;

// Writes every byte through an open, unbuffered device; false at the first
// write that fails.  After a short count the next write meets the error
// itself and leaves its reason in errorString().
bool writeAll(QFileDevice &file, QByteArrayView bytes)
{
    qsizetype done = 0;
    while (done < bytes.size()) {
        const qint64 n = file.write(bytes.data() + done, bytes.size() - done);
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
    StreamedFile file(path);
    if (!file.start(error))
        return false;
    file.write(bytes);
    return file.commit(error);
}

// --- StreamedFile ------------------------------------------------------------------

StreamedFile::StreamedFile(const QString &path)
    : m_path(path)
{
}

StreamedFile::~StreamedFile() { cancel(); }

bool StreamedFile::start(QString *error)
{
    // A FIFO or a device is opened and written as it is: renaming a new file
    // over it would put a regular file in its place.  Opening a FIFO waits
    // for its reader, as any writer of a FIFO does.
    m_inPlace = isSpecialFile(m_path);
    if (m_inPlace)
        m_file = std::make_unique<QFile>(m_path);
    else
        m_file = std::make_unique<QSaveFile>(m_path);
    m_error.clear();
    m_gathered.clear();
    m_gathered.reserve(BlockSize);
    // Unbuffered: a buffered write that falls short would only fail when the
    // buffer is flushed by commit(), which does not report it, and a cut
    // file would take the place of the whole one.  Gathering is ours.
    if (!m_file->open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
        fail();
        if (error)
            *error = m_error;
        m_file.reset();
        return false;
    }
    QIODevice::open(QIODevice::WriteOnly | QIODevice::Unbuffered);
    return true;
}

void StreamedFile::fail()
{
    if (m_error.isEmpty())
        m_error = reason(m_path, *m_file);
}

qint64 StreamedFile::writeData(const char *data, qint64 size)
{
    if (!m_file || failed())
        return -1;
    if (m_gathered.size() + size > BlockSize && !flushGathered())
        return -1;
    if (size >= BlockSize) {
        if (!writeAll(*m_file, QByteArrayView(data, size))) {
            fail();
            return -1;
        }
        return size;
    }
    m_gathered.append(data, size);
    return size;
}

bool StreamedFile::flushGathered()
{
    if (m_gathered.isEmpty())
        return true;
    const bool ok = writeAll(*m_file, m_gathered);
    m_gathered.resize(0); // keeps its room for the next block
    if (!ok)
        fail();
    return ok;
}

bool StreamedFile::commit(QString *error)
{
    bool ok = m_file && !failed() && flushGathered();
    if (ok) {
        if (m_inPlace) {
            static_cast<QFile &>(*m_file).close();
            ok = m_file->error() == QFileDevice::NoError;
        } else {
            ok = static_cast<QSaveFile &>(*m_file).commit();
        }
        if (!ok)
            fail();
    }
    if (!ok) {
        if (error)
            *error = m_error.isEmpty() ? u"Impossibile scrivere %1"_s.arg(m_path) : m_error;
        cancel();
        return false;
    }
    m_file.reset();
    QIODevice::close();
    return true;
}

void StreamedFile::cancel()
{
    if (m_file && !m_inPlace)
        static_cast<QSaveFile &>(*m_file).cancelWriting();
    m_file.reset(); // a QSaveFile not committed leaves nothing behind
    m_gathered.clear();
    if (isOpen())
        QIODevice::close();
}

} // namespace velbo
