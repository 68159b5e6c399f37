#include "store/Maintenance.h"

#include "app/Error.h"
#include "store/Rollback.h"
#include "store/Schema.h"
#include "store/SqliteUtil.h"

#include <QDateTime>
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
        if ((flags & SQLITE_OPEN_READWRITE) && QFileInfo::exists(path)) {
            try {
                rollback::keepCopies(path);
            } catch (const Error &e) {
                throw Error(QStringLiteral("Impossibile aprire \"%1\": una modifica interrotta va annullata, ma "
                                           "prima non si è potuta conservare una copia del file e del giornale (%2).")
                                .arg(QDir::toNativeSeparators(path), e.message()));
            }
        }
        const int rc = sqlite3_open_v2(QFile::encodeName(path).constData(), &m_db, flags, nullptr);
        if (rc != SQLITE_OK) {
            const QString reason = sqlite::describe(m_db, rc);
            sqlite3_close(m_db);
            m_db = nullptr;
            throw Error(QStringLiteral("Impossibile aprire \"%1\". %2.")
                            .arg(QDir::toNativeSeparators(path), reason));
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

// The largest key the table may hold, as far as the file still tells:
// max(rowid) where the last page can be read, the counter's high mark
// otherwise.  nullopt when neither can be read.
std::optional<qint64> highestKey(sqlite3 *db, const TableDef &t)
{
    std::optional<qint64> high;
    const QString sqls[] = {
        QStringLiteral("SELECT max(rowid) FROM %1").arg(t.quotedName()),
        QStringLiteral("SELECT seq FROM sqlite_sequence WHERE name = ?1"),
    };
    const QByteArray name = t.name.toUtf8();
    for (const QString &sql : sqls) {
        sqlite3_stmt *s = nullptr;
        if (sqlite3_prepare_v2(db, sql.toUtf8().constData(), -1, &s, nullptr) == SQLITE_OK &&
            (sqlite3_bind_parameter_count(s) == 0 ||
             sqlite3_bind_text(s, 1, name.constData(), int(name.size()), SQLITE_TRANSIENT) == SQLITE_OK) &&
            sqlite3_step(s) == SQLITE_ROW && sqlite3_column_type(s, 0) != SQLITE_NULL) {
            const qint64 k = sqlite3_column_int64(s, 0);
            high = high ? std::max(*high, k) : k;
        }
        sqlite3_finalize(s);
    }
    return high;
}

// Copies the records of one table that a lookup by key can read, keys kept.
//
// The table is scanned in key order.  Where the scan runs into a damaged
// page, keys are tried one after another from the first one not yet copied:
// a lookup goes down the tree to its key only, so it fails while the key
// lies in the damaged stretch and finds the first readable key past it.
// The scan resumes at that key itself (resuming "after the key before it"
// would seek into the damage again and lose it).  A key whose own record
// cannot be read is left out.  After 65536 failed keys in a row the tries
// grow in steps, so that a damaged end of a table with far-apart keys ends.
qint64 salvageTable(sqlite3 *from, sqlite3 *to, const TableDef &t)
{
    constexpr qint64 kMin = std::numeric_limits<qint64>::min();
    constexpr qint64 kMax = std::numeric_limits<qint64>::max();
    // An older file lacks the fields added since: only those it has are
    // read (the fresh file gives the others empty).
    QStringList present;
    {
        sqlite3_stmt *info = nullptr;
        const QByteArray name = t.name.toUtf8();
        if (sqlite3_prepare_v2(from, "SELECT name FROM pragma_table_info(?1)", -1, &info, nullptr) == SQLITE_OK &&
            sqlite3_bind_text(info, 1, name.constData(), int(name.size()), SQLITE_TRANSIENT) == SQLITE_OK)
            while (sqlite3_step(info) == SQLITE_ROW)
                present << QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(info, 0))).toLower();
        sqlite3_finalize(info);
    }
    QStringList cols, marks;
    for (const FieldDef &f : t.fields) {
        if (!present.isEmpty() && !present.contains(f.name.toLower()))
            continue;
        cols << schema::quoted(f.name);
        marks << QStringLiteral("?");
    }
    const QString colList = cols.join(u',');
    sqlite3_stmt *scan = nullptr;
    sqlite3_stmt *probe = nullptr;
    const QByteArray scanSql = QStringLiteral("SELECT rowid, %1 FROM %2 NOT INDEXED WHERE rowid >= ?1 ORDER BY rowid")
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
    const std::optional<qint64> high = highestKey(from, t);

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
    qint64 next = kMin;          // the first key not yet tried
    std::optional<qint64> found; // the key the last lookup found, where the scan resumes
    for (;;) {
        sqlite3_reset(scan);
        sqlite3_bind_int64(scan, 1, next);
        int rc;
        int read = 0;
        bool end = false;
        while ((rc = sqlite3_step(scan)) == SQLITE_ROW) {
            ++read;
            const qint64 key = sqlite3_column_int64(scan, 0);
            insert.reset();
            insert.bind(1, key);
            for (int i = 0; i < int(cols.size()); ++i)
                sqlite3_bind_value(insert.handle(), i + 2, sqlite3_column_value(scan, i + 1));
            try {
                insert.step();
                ++kept;
            } catch (const Error &) {
            }
            if (key == kMax) {
                end = true;
                break;
            }
            next = key + 1;
        }
        if (end || rc == SQLITE_DONE)
            break;
        if (read == 0 && found && *found == next) {
            // The lookup reached this key but its record cannot be read.
            if (next == kMax)
                break;
            ++next;
        }
        found.reset();
        qint64 k = next, stride = 1;
        for (int failures = 0;; ++failures) {
            qint64 key = 0;
            const int r = probeAt(k, &key);
            if (r == 1) {
                found = key;
                break;
            }
            if (r == 0 || (high && k >= *high))
                break;
            // Keys start at 1: below it there is nothing to step through,
            // and doubling strides from the lowest key would leap over
            // every key of the table.
            if (k < 1) {
                k = 1;
                continue;
            }
            if (failures >= 65536)
                stride = stride > kMax / 2 ? kMax : stride * 2;
            if (k > kMax - stride)
                break;
            k += stride;
        }
        if (!found)
            break;
        next = *found;
    }
    sqlite3_finalize(scan);
    sqlite3_finalize(probe);
    return kept;
}

// The loads whose ID_Campata names no span of their own beam.
const char kOrphanLoads[] =
    "FROM \"Carichi\" WHERE NOT EXISTS (SELECT 1 FROM \"Campate\" WHERE \"Campate\".\"ID\" = "
    "\"Carichi\".\"ID_Campata\" AND \"Campate\".\"ID_Velbo\" = \"Carichi\".\"ID_Velbo\")";

// Deletes those loads, inside the caller's transaction; returns how many.
// A file without loads on spans (an older one) has none.  Nothing is
// written when there are none, so that an intact file stays untouched.
qint64 removeOrphanLoads(sqlite3 *db)
{
    sqlite::Statement table(db, QStringLiteral("SELECT count(*) FROM pragma_table_info('Carichi')"));
    if (!table.step() || table.column(0).toLongLong() == 0)
        return 0;
    sqlite::Statement count(db, QStringLiteral("SELECT count(*) ") + QString::fromLatin1(kOrphanLoads));
    if (!count.step() || count.column(0).toLongLong() == 0)
        return 0;
    sqlite::exec(db, QStringLiteral("DELETE ") + QString::fromLatin1(kOrphanLoads));
    return sqlite3_changes64(db);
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

namespace {

// A file as it is, with nothing rolled back into it: a journal to roll back
// makes it unreadable read-only, and so not intact.
bool intactAsItIs(const QString &file)
{
    if (QFileInfo(file).size() == 0 || !sqlite::hasDatabaseHeader(file))
        return false;
    try {
        Connection db(file, SQLITE_OPEN_READONLY);
        return integrityOk(db.get());
    } catch (const Error &) {
        return false;
    }
}

// Why a copy left over by a compaction can be set aside, or nothing when it
// is sound and newer than the data file.
QString faultOfLeftOver(const QString &copyFile, const QString &dataFile)
{
    if (!QFileInfo::exists(copyFile))
        return QStringLiteral("era ridotta al solo giornale");
    if (!intactAsItIs(copyFile))
        return QStringLiteral("non era integra");
    if (QFileInfo(copyFile).lastModified() < QFileInfo(dataFile).lastModified())
        return QStringLiteral("era più vecchia del file dati");
    return {};
}

// Renames the left-over copy and its journal under the first number free for
// both; returns the new names.  Throws Error when a rename fails, with
// whatever was renamed put back.
QStringList setAside(const QString &copyFile)
{
    const QString journal = rollback::journalOf(copyFile);
    int n = 1;
    while (QFileInfo::exists(copyFile + QStringLiteral(".%1").arg(n)) ||
           QFileInfo::exists(journal + QStringLiteral(".%1").arg(n)))
        ++n;
    QStringList moved;
    QList<std::pair<QString, QString>> done;
    for (const QString &from : {copyFile, journal}) {
        if (!QFileInfo::exists(from))
            continue;
        const QString to = from + QStringLiteral(".%1").arg(n);
        if (!QFile::rename(from, to)) {
            for (const auto &[was, is] : done)
                QFile::rename(is, was);
            throw Error(QStringLiteral("Impossibile mettere da parte il file \"%1\", rimasto da una "
                                       "compattazione interrotta: il file dati non è stato modificato.")
                            .arg(QDir::toNativeSeparators(from)));
        }
        done.append({from, to});
        moved << to;
    }
    return moved;
}

} // namespace

CompactResult compactInPlace(const QString &dataFile, const QString &copyFile)
{
    CompactResult result;
    if (QFileInfo::exists(copyFile) || QFileInfo::exists(rollback::journalOf(copyFile))) {
        const QString fault = faultOfLeftOver(copyFile, dataFile);
        if (fault.isEmpty())
            throw Error(QStringLiteral("Il file \"%1\", rimasto da una compattazione interrotta, è integro e più "
                                       "recente del file dati: potrebbe contenere dati che il file dati non ha. "
                                       "La compattazione non è stata eseguita e il file dati non è stato "
                                       "modificato. Controllare \"%1\", rimuoverlo o rinominarlo e ripetere "
                                       "l'operazione.")
                            .arg(QDir::toNativeSeparators(copyFile)));
        result.setAside = setAside(copyFile);
        QStringList names;
        for (const QString &name : result.setAside)
            names << u'"' + QDir::toNativeSeparators(name) + u'"';
        result.note = QStringLiteral("La copia \"%1\", rimasta da una compattazione interrotta, %2: è stata "
                                     "messa da parte come %3.")
                          .arg(QDir::toNativeSeparators(copyFile), fault, names.join(QStringLiteral(" e ")));
    }
    try {
        compact(dataFile, copyFile);
        renameOver(copyFile, dataFile);
    } catch (const Error &e) {
        throw Error(result.note.isEmpty() ? e.message() : e.message() + u'\n' + result.note);
    }
    return result;
}

bool isIntact(const QString &file)
{
    try {
        Connection db(file, SQLITE_OPEN_READWRITE); // rolls back a crash's journal
        return integrityOk(db.get()) && sqlite::hasDatabaseHeader(file);
    } catch (const Error &) {
        return false;
    }
}

RepairResult repair(const QString &file)
{
    RepairResult result;
    if (!QFileInfo::exists(file))
        throw Error(QStringLiteral("Il file \"%1\" non esiste.").arg(QDir::toNativeSeparators(file)));
    if (isIntact(file)) {
        Connection db(file, SQLITE_OPEN_READWRITE);
        try {
            sqlite::exec(db.get(), QStringLiteral("BEGIN"));
            result.orphanLoadsRemoved = removeOrphanLoads(db.get());
            sqlite::exec(db.get(), QStringLiteral("COMMIT"));
        } catch (const Error &e) {
            sqlite3_exec(db.get(), "ROLLBACK", nullptr, nullptr, nullptr);
            throw Error(QStringLiteral("I carichi senza campata non sono stati eliminati: %1").arg(e.message()));
        }
        return result;
    }
    result.damaged = true;

    const QString fresh = file + QStringLiteral(".riparazione");
    QFile::remove(fresh);
    {
        Connection to(fresh, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
        schema::create(to.get());
        sqlite::exec(to.get(), QStringLiteral("BEGIN"));
        try {
            Connection from(file, SQLITE_OPEN_READWRITE);
            for (const TableDef &t : schema::tables()) {
                const qint64 kept = salvageTable(from.get(), to.get(), t);
                result.keptPerTable.emplace_back(t.name, kept);
                result.recordsKept += kept;
            }
        } catch (const Error &) {
            // Nothing readable at all: the fresh file stays empty.
        }
        try {
            result.orphanLoadsRemoved = removeOrphanLoads(to.get());
        } catch (const Error &) {
            // A statement that fails undoes itself: the loads stay, as read.
        }
        sqlite::exec(to.get(), QStringLiteral("COMMIT"));
    }
    if (!isIntact(fresh)) {
        QFile::remove(fresh);
        throw Error(QStringLiteral("Riparazione non riuscita."));
    }
    // A copy kept by an earlier repair stays: this one takes the next number.
    result.damagedCopy = file + QStringLiteral(".danneggiato");
    for (int n = 2; QFileInfo::exists(result.damagedCopy); ++n)
        result.damagedCopy = file + QStringLiteral(".danneggiato.%1").arg(n);
    if (!QFile::copy(file, result.damagedCopy)) {
        QFile::remove(fresh);
        throw Error(QStringLiteral("Impossibile conservare una copia del file danneggiato."));
    }
    renameOver(fresh, file);
    return result;
}

QString describe(const RepairResult &result)
{
    const QString orphans =
        result.orphanLoadsRemoved == 0 ? QString()
        : result.orphanLoadsRemoved == 1
            ? QStringLiteral("Eliminato 1 carico che non stava su nessuna campata della sua trave.")
            : QStringLiteral("Eliminati %1 carichi che non stavano su nessuna campata della loro trave.")
                  .arg(result.orphanLoadsRemoved);
    if (!result.damaged) {
        if (orphans.isEmpty())
            return QStringLiteral("Riparazione completata: il database è integro, non c'era nulla da riparare.");
        return QStringLiteral("Riparazione completata: il database è integro.\n") + orphans;
    }
    QStringList counts;
    for (const auto &[table, kept] : result.keptPerTable)
        counts << QStringLiteral("%1 %2").arg(table).arg(kept);
    return QStringLiteral("Riparazione completata.\nRecord recuperati: %1.\n%3"
                          "Il file danneggiato è stato conservato come \"%2\".")
        .arg(counts.join(QStringLiteral(", ")), QDir::toNativeSeparators(result.damagedCopy),
             orphans.isEmpty() ? QString() : orphans + u'\n');
}

} // namespace velbo::maintenance
