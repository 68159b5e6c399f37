// Writes a file whole or not at all, in one piece or as it is made.
//
// QSaveFile alone is not enough: a write cut short (the disk full, the file
// size limit reached) is reported as a shorter count, not as an error, and
// committing after it would put a truncated file in place.  Here every byte
// is accounted for before the new file replaces the old one.  Until then the
// new bytes stand in an unnamed file beside the target (QSaveFile's), so a
// process killed half-way leaves neither a half-written target nor a stray
// file.
//
// A target that is not a regular file (a FIFO, a device, /dev/stdout) cannot
// be replaced without destroying it: it is written in place, every byte still
// accounted for, and "whole or not at all" then holds only as far as the
// reader on the other side keeps what it got.
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QIODevice>
#include <QString>

#include <memory>

class QFileDevice;

namespace velbo {

// Replaces the file at path with bytes.  On failure returns false, sets
// *error (when given) to the reason in Italian, and leaves any earlier file
// as it was.
bool writeWholeFile(const QString &path, const QByteArray &bytes, QString *error = nullptr);

// True when path names something that exists and is neither a regular file
// nor a folder (symbolic links followed): writeWholeFile writes it in place.
bool isSpecialFile(const QString &path);

// A file written piece by piece, through write() or as the device a writer
// such as QPdfWriter is given, and put in the place of the target only by
// commit(): whole, or not at all.  Pieces are gathered and written in large
// blocks.  The first failure is kept: later writes are dropped, commit()
// fails with its reason, and the target stays as it was.  Destroyed without
// commit(), nothing of it remains.
class StreamedFile : public QIODevice
{
public:
    explicit StreamedFile(const QString &path);
    ~StreamedFile() override;

    // Opens the new file for writing; false (with the reason) when it
    // cannot be created.
    bool start(QString *error = nullptr);
    bool failed() const { return !m_error.isEmpty(); }
    // Writes what is still gathered and puts the file in place.  False,
    // with the reason, when any write failed or the file cannot be put in
    // place; the target is then as it was.
    bool commit(QString *error = nullptr);
    // Drops what was written; the target stays as it was.
    void cancel();

    bool isSequential() const override { return true; }

protected:
    qint64 readData(char *, qint64) override { return -1; }
    qint64 writeData(const char *data, qint64 size) override;

private:
    bool flushGathered();
    void fail();

    QString m_path;
    std::unique_ptr<QFileDevice> m_file;
    bool m_inPlace = false;
    QByteArray m_gathered;
    QString m_error;
};

} // namespace velbo
