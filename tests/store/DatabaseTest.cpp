#include "app/Error.h"
#include "store/Database.h"
#include "store/RecordSet.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <unistd.h>

using namespace velbo;

namespace {

QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void writeAll(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

TEST(DatabaseOpen, CreatesAMissingFolderAndFileWithTheTables)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("nuova/cartella/Dati.db"));
    auto db = Database::open(path);
    RecordSet rs;
    rs.setDatabase(db.get());
    for (const char *t : {"Cantiere", "Velbo", "Campate", "Appoggio"}) {
        rs.open(QString::fromLatin1(t));
        EXPECT_EQ(rs.recordCount(), 0);
    }
    EXPECT_TRUE(QFile::exists(path));
}

TEST(DatabaseOpen, AFileItCannotUseIsReportedAndNeverOverwritten)
{
    QTemporaryDir dir;
    // A real data file with its header wiped: damaged.
    const QString damaged = dir.filePath(QStringLiteral("danneggiato.db"));
    {
        auto db = Database::open(damaged);
    }
    QByteArray bytes = readAll(damaged);
    bytes.replace(0, 100, QByteArray(100, '\x5a'));
    writeAll(damaged, bytes);

    const QString text = dir.filePath(QStringLiteral("testo.db"));
    writeAll(text, QByteArray("Questo non è un database, ma un file di testo qualsiasi.\n").repeated(200));

    for (const QString &path : {damaged, text}) {
        const QByteArray before = readAll(path);
        try {
            Database::open(path);
            ADD_FAILURE() << "opened " << qPrintable(path);
        } catch (const Error &e) {
            EXPECT_TRUE(e.message().contains(path)) << qPrintable(e.message());
            EXPECT_TRUE(e.message().contains(QStringLiteral("non è un database"))) << qPrintable(e.message());
        }
        EXPECT_EQ(readAll(path), before);
    }
}

TEST(DatabaseOpen, AFileWithoutPermissionIsReported)
{
    if (geteuid() == 0)
        GTEST_SKIP() << "root reads every file: permissions cannot be tested";
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Dati.db"));
    {
        auto db = Database::open(path);
    }
    QFile::setPermissions(path, QFileDevice::Permissions());
    try {
        Database::open(path);
        ADD_FAILURE() << "opened a file without permission";
    } catch (const Error &e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("permesso negato")));
    }
}

TEST(DatabaseOpen, ReadOnlyModeWritesNothing)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Dati.db"));
    EXPECT_THROW(Database::open(path, Database::Mode::ReadOnly), Error);
    EXPECT_FALSE(QFile::exists(path));
    {
        auto db = Database::open(path);
        RecordSet rs;
        rs.setDatabase(db.get());
        rs.open(QStringLiteral("Cantiere"));
        rs.addNew();
        rs.update();
    }
    const QByteArray before = readAll(path);
    auto db = Database::open(path, Database::Mode::ReadOnly);
    RecordSet rs;
    rs.setDatabase(db.get());
    rs.open(QStringLiteral("Cantiere"));
    ASSERT_EQ(rs.recordCount(), 1);
    EXPECT_THROW({ rs.edit(); rs.setField(u"Descrizione", QStringLiteral("x")); rs.update(); }, Error);
    rs.cancelUpdate();
    rs.close();
    db.reset();
    EXPECT_EQ(readAll(path), before);
}

} // namespace
