#include "store/Database.h"

#include "app/Error.h"
#include "store/RecordSet.h"
#include "store/Schema.h"
#include "store/SqliteUtil.h"

#include <QCollator>
#include <QDir>
#include <QFileInfo>
#include <QPointer>
#include <algorithm>
#include <sqlite3.h>

namespace velbo {

namespace {

QString reasonFor(int rc, sqlite3 *db, const QString &path)
{
    switch (rc & 0xff) {
    case SQLITE_NOTADB: return QStringLiteral("il file non è un database");
    case SQLITE_CORRUPT: return QStringLiteral("il file è danneggiato");
    case SQLITE_PERM:
    case SQLITE_AUTH:
    case SQLITE_READONLY: return QStringLiteral("permesso negato");
    case SQLITE_CANTOPEN: {
        const QFileInfo info(path);
        if (info.exists() && (!info.isReadable() || !info.isWritable()))
            return QStringLiteral("permesso negato");
        if (!info.dir().exists())
            return QStringLiteral("la cartella non esiste");
        return QStringLiteral("impossibile aprire il file");
    }
    case SQLITE_BUSY:
    case SQLITE_LOCKED: return QStringLiteral("il file è in uso da un altro programma");
    default: break;
    }
    QString text = sqlite::describe(db, rc);
    text[0] = text[0].toLower(); // it ends a sentence here
    return text;
}

int compareTexts(void *collator, int size1, const void *text1, int size2, const void *text2)
{
    return static_cast<const QCollator *>(collator)->compare(
        QStringView(static_cast<const char16_t *>(text1), size1 / 2),
        QStringView(static_cast<const char16_t *>(text2), size2 / 2));
}

[[noreturn]] void fail(const QString &path, const QString &reason)
{
    throw Error(QStringLiteral("Impossibile aprire il file dati \"%1\": %2.")
                    .arg(QDir::toNativeSeparators(path), reason));
}

} // namespace

std::unique_ptr<Database> Database::open(const QString &path, Mode mode)
{
    const QFileInfo info(path);
    const bool exists = info.exists();
    int flags = SQLITE_OPEN_NOMUTEX;
    if (mode == Mode::ReadOnly) {
        if (!exists)
            fail(path, QStringLiteral("il file non esiste"));
        flags |= SQLITE_OPEN_READONLY;
    } else if (exists) {
        if (!info.isReadable() || !info.isWritable())
            fail(path, QStringLiteral("permesso negato"));
        flags |= SQLITE_OPEN_READWRITE; // never CREATE over something that exists
    } else {
        if (!QDir().mkpath(info.absolutePath()))
            fail(path, QStringLiteral("impossibile creare la cartella"));
        flags |= SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE;
    }

    sqlite3 *db = nullptr;
    const QByteArray name = QFile::encodeName(path);
    int rc = sqlite3_open_v2(name.constData(), &db, flags, nullptr);
    if (rc != SQLITE_OK) {
        const QString reason = reasonFor(rc, db, path);
        sqlite3_close(db);
        fail(path, reason);
    }
    std::unique_ptr<Database> result(new Database(db, path, mode));
    sqlite3_busy_timeout(db, 2000);
    sqlite3_extended_result_codes(db, 0);
    result->installCollation();

    // Reading the schema is what finds out a file that is not a database or
    // whose first pages are damaged.
    sqlite3_stmt *probe = nullptr;
    rc = sqlite3_prepare_v2(db, "SELECT count(*) FROM sqlite_master", -1, &probe, nullptr);
    if (rc == SQLITE_OK)
        rc = sqlite3_step(probe);
    sqlite3_finalize(probe);
    if (rc != SQLITE_ROW)
        fail(path, reasonFor(rc, db, path));

    if (mode == Mode::ReadWrite) {
        try {
            sqlite::exec(db, QStringLiteral("PRAGMA foreign_keys = OFF"));
            schema::create(db);
        } catch (const Error &e) {
            fail(path, e.message());
        }
    }
    return result;
}

Database::Database(sqlite3 *db, QString path, Mode mode)
    : m_db(db), m_path(std::move(path)), m_mode(mode)
{
}

Database::~Database()
{
    for (RecordSet *set : m_sets) {
        set->m_db = nullptr;
        set->m_snapshots.clear();
    }
    m_statements.clear();
    sqlite3_close(m_db);
}

QString Database::textCollation() { return QStringLiteral("LOCALE"); }

void Database::installCollation()
{
    QLocale locale;
    if (locale.language() == QLocale::C)
        locale = QLocale(QLocale::Italian, QLocale::Italy);
    m_collator = std::make_unique<QCollator>(locale);
    m_collator->setCaseSensitivity(Qt::CaseInsensitive);
    const QByteArray name = textCollation().toUtf8();
    sqlite3_create_collation_v2(m_db, name.constData(), SQLITE_UTF16_ALIGNED, m_collator.get(),
                                compareTexts, nullptr);
}

void Database::attach(RecordSet *set)
{
    if (std::find(m_sets.begin(), m_sets.end(), set) == m_sets.end())
        m_sets.push_back(set);
}

void Database::detach(RecordSet *set)
{
    m_sets.erase(std::remove(m_sets.begin(), m_sets.end(), set), m_sets.end());
}

sqlite::Statement &Database::statement(const QString &sql)
{
    auto it = m_statements.find(sql);
    if (it == m_statements.end())
        it = m_statements.insert(sql, std::make_shared<sqlite::Statement>(m_db, sql));
    sqlite::Statement &s = *it.value();
    s.reset();
    return s;
}

qint64 Database::lastInsertRowId() const { return sqlite3_last_insert_rowid(m_db); }

Transaction::Transaction(Database &db)
    : m_db(db), m_depth(db.m_transactionDepth), m_name(QStringLiteral("t%1").arg(m_depth))
{
    sqlite::exec(m_db.m_db, QStringLiteral("SAVEPOINT ") + m_name);
    ++m_db.m_transactionDepth;
    for (RecordSet *set : m_db.m_sets)
        set->transactionBegun(m_depth);
}

Transaction::~Transaction()
{
    if (m_done)
        return;
    --m_db.m_transactionDepth;
    m_db.touch();
    char *message = nullptr;
    const QByteArray sql =
        (QStringLiteral("ROLLBACK TO ") + m_name + QStringLiteral("; RELEASE ") + m_name).toUtf8();
    sqlite3_exec(m_db.m_db, sql.constData(), nullptr, nullptr, &message);
    sqlite3_free(message);

    // Every set is put back before any of them tells its grids: a grid that
    // follows one set may read another.
    QList<QPointer<RecordSet>> sets;
    for (RecordSet *set : m_db.m_sets) {
        set->transactionUndone(m_depth);
        sets << set;
    }
    for (const QPointer<RecordSet> &set : sets) {
        if (!set)
            continue; // gone with a window that an earlier set's grid closed
        try {
            set->announceUndo();
        } catch (const Error &) {
            // A destructor reports nothing; the set itself is already right.
        }
    }
}

void Transaction::commit()
{
    if (m_done)
        return;
    // On failure the destructor rolls back.
    sqlite::exec(m_db.m_db, QStringLiteral("RELEASE ") + m_name);
    m_done = true;
    --m_db.m_transactionDepth;
    for (RecordSet *set : m_db.m_sets)
        set->transactionCommitted(m_depth);
}

} // namespace velbo
