// Another program holding the data file: a second SQLite connection that
// keeps a write transaction open until release() or destruction.
//
// Exclusive: nobody else reads or writes (a program writing the file).
// Reserved: others still read, but no one else can write.
#pragma once

#include <QFile>
#include <QString>
#include <sqlite3.h>

namespace velbo::test {

class HeldLock
{
public:
    enum class Kind { Exclusive, Reserved };

    explicit HeldLock(const QString &path, Kind kind = Kind::Exclusive)
    {
        sqlite3_open_v2(QFile::encodeName(path).constData(), &m_db, SQLITE_OPEN_READWRITE, nullptr);
        const char *begin = kind == Kind::Exclusive ? "BEGIN EXCLUSIVE" : "BEGIN IMMEDIATE";
        m_held = sqlite3_exec(m_db, begin, nullptr, nullptr, nullptr) == SQLITE_OK;
    }
    ~HeldLock()
    {
        release();
        sqlite3_close(m_db);
    }
    HeldLock(const HeldLock &) = delete;
    HeldLock &operator=(const HeldLock &) = delete;

    bool held() const { return m_held; }
    // Ends the transaction without storing anything.
    void release()
    {
        if (m_held)
            sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
        m_held = false;
    }

private:
    sqlite3 *m_db = nullptr;
    bool m_held = false;
};

} // namespace velbo::test
