#include "support/DamagedFiles.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtEndian>
#include <algorithm>
#include <sqlite3.h>

namespace velbo::test {

namespace {
constexpr int PageSize = 4096; // SQLite's default, which the store keeps
}

QByteArray fileBytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        f.write(bytes);
}

QMap<QString, QByteArray> folderBytes(const QString &folder)
{
    QMap<QString, QByteArray> files;
    const QDir dir(folder);
    for (const QString &name : dir.entryList(QDir::Files | QDir::Hidden))
        files.insert(name, fileBytes(dir.filePath(name)));
    return files;
}

QList<int> pagesOf(const QString &file, const QString &name, bool leaves)
{
    QList<int> pages;
    sqlite3 *db = nullptr;
    sqlite3_open_v2(QFile::encodeName(file).constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt *s = nullptr;
    const QByteArray utf8 = name.toUtf8();
    if (sqlite3_prepare_v2(db, "SELECT pageno, pagetype FROM dbstat WHERE name = ?1 ORDER BY path", -1, &s,
                           nullptr) == SQLITE_OK &&
        sqlite3_bind_text(s, 1, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT) == SQLITE_OK)
        while (sqlite3_step(s) == SQLITE_ROW)
            if (!leaves || qstrcmp(reinterpret_cast<const char *>(sqlite3_column_text(s, 1)), "leaf") == 0)
                pages << sqlite3_column_int(s, 0);
    sqlite3_finalize(s);
    sqlite3_close(db);
    return pages;
}

QByteArray readPage(const QString &file, int page)
{
    return fileBytes(file).mid(qint64(page - 1) * PageSize, PageSize);
}

void overwritePage(const QString &file, int page, const QByteArray &bytes)
{
    QByteArray all = fileBytes(file);
    all.replace(qint64(page - 1) * PageSize, PageSize, bytes.left(PageSize));
    writeBytes(file, all);
}

namespace {

// The number `sql` counts in the file as it is; -1 when it cannot.
qint64 countIn(const QString &file, const QByteArray &sql)
{
    sqlite3 *db = nullptr;
    qint64 count = -1;
    sqlite3_open_v2(QFile::encodeName(file).constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt *s = nullptr;
    if (sqlite3_prepare_v2(db, sql.constData(), -1, &s, nullptr) == SQLITE_OK && sqlite3_step(s) == SQLITE_ROW)
        count = sqlite3_column_int64(s, 0);
    sqlite3_finalize(s);
    sqlite3_close(db);
    return count;
}

} // namespace

bool passesQuickCheck(const QString &file) { return countIn(file, "SELECT 'ok' = quick_check FROM pragma_quick_check") == 1; }

bool flipIndexBit(const QString &file, const QString &index, const QString &table, const QString &where)
{
    const QByteArray original = fileBytes(file);
    const QByteArray indexed = QStringLiteral("SELECT count(*) FROM \"%1\" INDEXED BY \"%2\" WHERE %3")
                                   .arg(table, index, where).toUtf8();
    const QByteArray scanned =
        QStringLiteral("SELECT count(*) FROM \"%1\" NOT INDEXED WHERE %2").arg(table, where).toUtf8();
    const qint64 rows = countIn(file, scanned);
    auto byte = [&](qint64 at) { return static_cast<unsigned char>(original[at]); };
    // A varint of the file format: its length in bytes.
    auto varintLength = [&](qint64 at) {
        int n = 1;
        while (n < 9 && (byte(at + n - 1) & 0x80))
            ++n;
        return n;
    };
    // The last leaves and their last cells first: the records of the beams
    // added last are there.  In each cell, the bytes of the first field.
    QList<int> leaves = pagesOf(file, index, true);
    std::reverse(leaves.begin(), leaves.end());
    for (const int page : leaves) {
        const qint64 start = qint64(page - 1) * PageSize;
        const qint64 header = page == 1 ? start + 100 : start;
        const int cells = byte(header + 3) << 8 | byte(header + 4);
        for (int c = cells - 1; c >= 0; --c) {
            const qint64 cell = start + (byte(header + 8 + 2 * c) << 8 | byte(header + 9 + 2 * c));
            const qint64 record = cell + varintLength(cell);
            const qint64 firstValue = record + byte(record); // the record's header is one byte long here
            const int type = byte(record + 1);
            const int length = type >= 1 && type <= 4 ? type : type == 5 ? 6 : type == 6 ? 8 : 0;
            for (qint64 at = firstValue; at < firstValue + length; ++at) {
                for (int bit = 0; bit < 8; ++bit) {
                    QByteArray bytes = original;
                    bytes[at] = char(bytes[at] ^ (1 << bit));
                    writeBytes(file, bytes);
                    if (passesQuickCheck(file) && countIn(file, scanned) == rows && countIn(file, indexed) != rows)
                        return true;
                }
            }
        }
    }
    writeBytes(file, original);
    return false;
}

bool interruptWrite(const QString &sound, const QString &file, const QString &sql)
{
    // The transaction runs on a scratch copy, and the pair is copied while it
    // is open: the copies are left with no program holding them, as after a
    // crash.
    QTemporaryDir scratchDir;
    const QString scratch = scratchDir.filePath(QStringLiteral("scratch.db"));
    if (!QFile::copy(sound, scratch))
        return false;
    sqlite3 *db = nullptr;
    sqlite3_open_v2(QFile::encodeName(scratch).constData(), &db, SQLITE_OPEN_READWRITE, nullptr);
    const QByteArray statements = (QStringLiteral("BEGIN; ") + sql).toUtf8();
    bool ok = sqlite3_exec(db, statements.constData(), nullptr, nullptr, nullptr) == SQLITE_OK &&
              sqlite3_db_cacheflush(db) == SQLITE_OK; // the pages reach the file, the journal is synced
    QFile::remove(file);
    QFile::remove(file + QStringLiteral("-journal"));
    ok = ok && QFile::copy(scratch, file) &&
         QFile::copy(scratch + QStringLiteral("-journal"), file + QStringLiteral("-journal"));
    sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(db);
    if (!ok)
        return false;

    sqlite3 *reader = nullptr;
    sqlite3_open_v2(QFile::encodeName(file).constData(), &reader, SQLITE_OPEN_READONLY, nullptr);
    const bool hot = sqlite3_exec(reader, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr) != SQLITE_OK &&
                     sqlite3_extended_errcode(reader) == SQLITE_READONLY_ROLLBACK;
    sqlite3_close(reader);
    return hot;
}

void damageJournal(const QString &file)
{
    const QString journal = file + QStringLiteral("-journal");
    QByteArray bytes = fileBytes(journal);
    // Header: magic (8), record count, nonce, initial size, sector size,
    // page size (4 each); the records start at the next sector, each one the
    // page number (4), the page, and a checksum over every 200th byte of the
    // page counted back from its end (none of its first 96).
    // Page 1 is left alone: its first bytes are the file's own header.
    const quint32 sector = qFromBigEndian<quint32>(bytes.constData() + 20);
    const quint32 pageSize = qFromBigEndian<quint32>(bytes.constData() + 24);
    for (qsizetype record = sector; record + 4 + pageSize <= bytes.size(); record += 4 + pageSize + 4) {
        if (qFromBigEndian<quint32>(bytes.constData() + record) != 1) {
            bytes.replace(record + 4, 8, QByteArray(8, '\xff'));
            break;
        }
    }
    writeBytes(journal, bytes);
}

} // namespace velbo::test
