#include "store/Maintenance.h"

#include "app/Error.h"
#include "store/Schema.h"
#include "store/SqliteUtil.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cstdio>
#include <limits>
#include <optional>
#include <sqlite3.h>

namespace velbo::maintenance {

namespace {

// An sqlite3 connection that closes itself.
class Connection
{
public:
    Connection(const QString &path, int flags)
    {
        const int rc = sqlite3_open_v2(QFile::encodeName(path).constData(), &m_db, flags, nullptr);
        if (rc != SQLITE_OK) {
            const QString reason = QString::fromUtf8(m_db ? sqlite3_errmsg(m_db) : sqlite3_errstr(rc));
            sqlite3_close(m_db);
            m_db = nullptr;
            throw Error(QStringLiteral("\"%1\": %2").arg(QDir::toNativeSeparators(path), reason));
        }
    }
    ~Connection() { sqlite3_close(m_db); }
    sqlite3 *get() const { return m_db; }

private:
    sqlite3 *m_db = nullptr;
};

void renameOver(const QString &from, const QString &to)
{
    // rename(2) replaces the target atomically.
    if (std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) != 0)
        throw Error(QStringLiteral("Impossibile sostituire \"%1\" con \"%2\".")
                        .arg(QDir::toNativeSeparators(to), QDir::toNativeSeparators(from)));
}

bool integrityOk(sqlite3 *db)
{
    sqlite3_stmt *s = nullptr;
    if (sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &s, nullptr) != SQLITE_OK)
        return false;
    bool ok = sqlite3_step(s) == SQLITE_ROW &&
              QByteArray(reinterpret_cast<const char *>(sqlite3_column_text(s, 0))) == "ok";
    sqlite3_finalize(s);
    return ok;
}

// Copies the readable records of one table.  A damaged stretch of the table
// is stepped over: the scan restarts past the last key read, looking further
// and further ahead until a key can be read again, then closes in on the
// first readable key behind it.
qint64 salvageTable(sqlite3 *from, sqlite3 *to, const TableDef &t)
{
    QStringList cols, marks;
    for (const FieldDef &f : t.fields) {
        cols << schema::quoted(f.name);
        marks << QStringLiteral("?");
    }
    const QString colList = cols.join(u',');
    sqlite3_stmt *scan = nullptr;
    sqlite3_stmt *probe = nullptr;
    const QByteArray scanSql = QStringLiteral("SELECT rowid, %1 FROM %2 NOT INDEXED WHERE rowid > ?1 ORDER BY rowid")
                                   .arg(colList, t.quotedName()).toUtf8();
    const QByteArray probeSql = QStringLiteral("SELECT rowid FROM %1 NOT INDEXED WHERE rowid >= ?1 ORDER BY rowid LIMIT 1")
                                    .arg(t.quotedName()).toUtf8();
    if (sqlite3_prepare_v2(from, scanSql.constData(), -1, &scan, nullptr) != SQLITE_OK ||
        sqlite3_prepare_v2(from, probeSql.constData(), -1, &probe, nullptr) != SQLITE_OK) {
        sqlite3_finalize(scan);
        sqlite3_finalize(probe);
        return 0;
    }
    sqlite::Statement insert(to, QStringLiteral("INSERT OR IGNORE INTO %1 (rowid, %2) VALUES (?, %3)")
                                     .arg(t.quotedName(), colList, marks.join(u',')));

    // -1: unreadable; 0: no key at or after k; 1: found (key in *found).
    auto probeAt = [&](qint64 k, qint64 *found) {
        sqlite3_reset(probe);
        sqlite3_bind_int64(probe, 1, k);
        const int rc = sqlite3_step(probe);
        if (rc == SQLITE_ROW) {
            *found = sqlite3_column_int64(probe, 0);
            return 1;
        }
        return rc == SQLITE_DONE ? 0 : -1;
    };

    qint64 kept = 0;
    qint64 last = std::numeric_limits<qint64>::min();
    std::optional<qint64> resumedAt; // key the scan was last resumed at
    for (;;) {
        sqlite3_reset(scan);
        sqlite3_bind_int64(scan, 1, last);
        int rc;
        int read = 0;
        while ((rc = sqlite3_step(scan)) == SQLITE_ROW) {
            ++read;
            last = sqlite3_column_int64(scan, 0);
            insert.reset();
            insert.bind(1, last);
            for (int i = 0; i < int(t.fields.size()); ++i) {
                sqlite3_value *v = sqlite3_column_value(scan, i + 1);
                sqlite3_bind_value(insert.handle(), i + 2, v);
            }
            try {
                insert.step();
                ++kept;
            } catch (const Error &) {
            }
        }
        if (rc == SQLITE_DONE)
            break;
        if (read == 0 && resumedAt && last == *resumedAt - 1) {
            // The key is readable but its record is not: leave it out.
            last = *resumedAt;
            resumedAt.reset();
            continue;
        }
        // Damaged: look ahead for the next readable key.
        qint64 bad = last == std::numeric_limits<qint64>::min() ? 0 : last;
        qint64 step = 1, good = -1, found = 0;
        for (int tries = 0; tries < 62; ++tries) {
            const qint64 k = bad + step;
            const int r = probeAt(k, &found);
            if (r >= 0) {
                good = k;
                if (r == 0)
                    found = -1;
                break;
            }
            bad = k;
            step *= 2;
        }
        if (good < 0)
            break;
        while (good - bad > 1) {
            const qint64 mid = bad + (good - bad) / 2;
            qint64 f = 0;
            const int r = probeAt(mid, &f);
            if (r >= 0)
                good = mid;
            else
                bad = mid;
        }
        qint64 f = 0;
        if (probeAt(good, &f) != 1 || f <= last)
            break;
        last = f - 1;
        resumedAt = f;
    }
    sqlite3_finalize(scan);
    sqlite3_finalize(probe);
    return kept;
}

} // namespace

void compact(const QString &file, const QString &newFile)
{
    if (QFileInfo::exists(newFile))
        throw Error(QStringLiteral("Il file \"%1\" esiste già: la compattazione è stata interrotta e "
                                   "il file dati non è stato modificato. Rimuovere o rinominare \"%1\" "
                                   "e ripetere l'operazione.")
                        .arg(QDir::toNativeSeparators(newFile)));
    {
        // Read-write, so that a journal left by a crash is rolled back first.
        Connection db(file, SQLITE_OPEN_READWRITE);
        sqlite::Statement vacuum(db.get(), QStringLiteral("VACUUM INTO ?1"));
        vacuum.bind(1, QVariant(newFile));
        try {
            vacuum.step();
        } catch (const Error &e) {
            QFile::remove(newFile);
            throw Error(QStringLiteral("Compattazione non riuscita: %1").arg(e.message()));
        }
    }
    if (!isIntact(newFile)) {
        QFile::remove(newFile);
        throw Error(QStringLiteral("Compattazione non riuscita: la copia compattata non è integra."));
    }
}

void compactInPlace(const QString &dataFile, const QString &copyFile)
{
    compact(dataFile, copyFile);
    renameOver(copyFile, dataFile);
}

bool isIntact(const QString &file)
{
    try {
        Connection db(file, SQLITE_OPEN_READWRITE); // rolls back a crash's journal
        return integrityOk(db.get());
    } catch (const Error &) {
        return false;
    }
}

RepairResult repair(const QString &file)
{
    RepairResult result;
    if (!QFileInfo::exists(file))
        throw Error(QStringLiteral("Il file \"%1\" non esiste.").arg(QDir::toNativeSeparators(file)));
    if (isIntact(file))
        return result;
    result.damaged = true;

    const QString fresh = file + QStringLiteral(".riparazione");
    QFile::remove(fresh);
    {
        Connection to(fresh, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
        schema::create(to.get());
        sqlite::exec(to.get(), QStringLiteral("BEGIN"));
        try {
            Connection from(file, SQLITE_OPEN_READWRITE);
            for (const TableDef &t : schema::tables())
                result.recordsKept += salvageTable(from.get(), to.get(), t);
        } catch (const Error &) {
            // Nothing readable at all: the fresh file stays empty.
        }
        sqlite::exec(to.get(), QStringLiteral("COMMIT"));
    }
    if (!isIntact(fresh)) {
        QFile::remove(fresh);
        throw Error(QStringLiteral("Riparazione non riuscita."));
    }
    result.damagedCopy = file + QStringLiteral(".danneggiato");
    QFile::remove(result.damagedCopy);
    if (!QFile::copy(file, result.damagedCopy)) {
        QFile::remove(fresh);
        throw Error(QStringLiteral("Impossibile conservare una copia del file danneggiato."));
    }
    renameOver(fresh, file);
    return result;
}

} // namespace velbo::maintenance
