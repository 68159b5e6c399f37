// One open data file.
//
// Every record set of every window works through one Database.  Opening never
// overwrites a file it cannot read: a file that is not a database, is damaged
// or cannot be accessed is reported with its path and the reason, and left as
// it is.  A missing file (and its folder) is created with the four tables.
//
// The generation counter goes up on every write and every rollback, so that
// record sets know when rows they hold in memory may be stale.
#pragma once

#include <QHash>
#include <QString>
#include <memory>

struct sqlite3;

namespace velbo {

namespace sqlite { class Statement; }

class Database
{
public:
    enum class Mode { ReadWrite, ReadOnly };

    // Opens path; in ReadWrite mode a missing file is created with the schema.
    // Throws Error naming the file and the reason when it cannot be used.
    static std::unique_ptr<Database> open(const QString &path, Mode mode = Mode::ReadWrite);

    ~Database();
    Database(const Database &) = delete;
    Database &operator=(const Database &) = delete;

    QString path() const { return m_path; }
    bool readOnly() const { return m_mode == Mode::ReadOnly; }
    sqlite3 *handle() const { return m_db; }

    // A prepared statement kept for reuse; reset before it is handed out.
    sqlite::Statement &statement(const QString &sql);

    quint64 generation() const { return m_generation; }
    void touch() { ++m_generation; }

    qint64 lastInsertRowId() const;

private:
    friend class Transaction;
    Database(sqlite3 *db, QString path, Mode mode);

    sqlite3 *m_db;
    QString m_path;
    Mode m_mode;
    quint64 m_generation = 0;
    int m_transactionDepth = 0;
    QHash<QString, std::shared_ptr<sqlite::Statement>> m_statements;
};

// All or nothing: the writes made while a Transaction lives are stored by
// commit() and undone when it is destroyed without one.  Transactions nest
// (as savepoints); only the outermost commit reaches the file.
class Transaction
{
public:
    explicit Transaction(Database &db);
    ~Transaction();
    Transaction(const Transaction &) = delete;
    Transaction &operator=(const Transaction &) = delete;

    void commit(); // throws Error when the commit fails (the writes are then undone)

private:
    Database &m_db;
    QString m_name;
    bool m_done = false;
};

} // namespace velbo
