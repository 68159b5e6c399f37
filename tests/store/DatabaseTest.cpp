#include "app/Error.h"
#include "store/Database.h"
#include "store/RecordSet.h"
#include "store/Schema.h"
#include "store/SqliteUtil.h"
#include "support/OlderDataFile.h"
#include "support/DamagedFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sqlite3.h>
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

// A write cut short leaves the file and its journal; opening the file for
// reading and writing rolls the journal back into it and deletes it.  Before
// that, the open keeps copies of both, so that a damaged journal (whose
// rollback damages the file) loses nothing.
TEST(DatabaseOpen, ARollbackKeepsCopiesOfTheFileAndItsJournalFirst)
{
    QTemporaryDir dir;
    const QString sound = dir.filePath(QStringLiteral("sano.db"));
    {
        auto db = Database::open(sound);
        Transaction t(*db);
        RecordSet spans;
        spans.setDatabase(db.get());
        spans.open(QStringLiteral("Campate"));
        for (int k = 1; k <= 400; ++k) {
            spans.addNew();
            spans.setValue(u"ID_Velbo", 1);
            spans.setValue(u"CampataN", k);
            spans.setValue(u"Luce", 5);
            spans.update();
        }
        t.commit();
    }
    const QString cutShort = QStringLiteral("UPDATE Campate SET Luce = 7; DELETE FROM Campate WHERE CampataN > 200;");
    const struct
    {
        const char *name;
        bool damagedJournal;
        bool opens;
    } cases[] = {{"journal", false, true}, {"damaged journal", true, false}};
    for (const auto &c : cases) {
        const QString path = dir.filePath(QString::fromLatin1(c.name) + QStringLiteral("/Dati.db"));
        ASSERT_TRUE(QDir().mkpath(QFileInfo(path).path()));
        ASSERT_TRUE(test::interruptWrite(sound, path, cutShort)) << c.name;
        if (c.damagedJournal)
            test::damageJournal(path);
        const QByteArray file = readAll(path), journal = readAll(path + QStringLiteral("-journal"));
        const QString keptFile = path + QStringLiteral(".interrotto");
        const QString keptJournal = path + QStringLiteral("-journal.interrotto");
        QString told;
        try {
            auto db = Database::open(path);
            told = db->keptCopies();
            // Rolled back: the records as they were before the write.
            sqlite::Statement s(db->handle(), QStringLiteral("SELECT count(*), sum(Luce) FROM Campate"));
            ASSERT_TRUE(s.step());
            EXPECT_EQ(s.column(0).toInt(), 400) << c.name;
            EXPECT_EQ(s.column(1).toDouble(), 2000) << c.name;
            EXPECT_TRUE(c.opens) << c.name;
        } catch (const Error &e) {
            told = e.message();
            EXPECT_FALSE(c.opens) << c.name << ": " << qPrintable(told);
            EXPECT_TRUE(told.startsWith(QStringLiteral("Impossibile aprire il file dati \"%1\": il file è danneggiato").arg(path)))
                << qPrintable(told);
            EXPECT_TRUE(told.contains(QStringLiteral("Ripara database"))) << qPrintable(told);
        }
        EXPECT_TRUE(told.contains(keptFile) && told.contains(keptJournal)) << c.name << ": " << qPrintable(told);
        EXPECT_EQ(readAll(keptFile), file) << c.name;
        EXPECT_EQ(readAll(keptJournal), journal) << c.name;
        EXPECT_FALSE(QFile::exists(path + QStringLiteral("-journal"))) << c.name;

        // A second write cut short is kept beside the first, never over it.
        if (c.opens) {
            ASSERT_TRUE(test::interruptWrite(sound, path, cutShort));
            const QByteArray secondJournal = readAll(path + QStringLiteral("-journal"));
            EXPECT_TRUE(Database::open(path)->keptCopies().contains(path + QStringLiteral(".interrotto.2")));
            EXPECT_EQ(readAll(keptFile), file);
            EXPECT_EQ(readAll(keptJournal), journal);
            EXPECT_EQ(readAll(path + QStringLiteral("-journal.interrotto.2")), secondJournal);
        }
    }
}

// SQLite takes a file of a few bytes for an empty database and would write
// the tables over it.
TEST(DatabaseOpen, AFileOfOneByteIsNotADatabaseAndStaysAsItIs)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Dati.db"));
    writeAll(path, "x");
    for (auto mode : {Database::Mode::ReadWrite, Database::Mode::ReadOnly, Database::Mode::Snapshot}) {
        try {
            Database::open(path, mode);
            ADD_FAILURE() << "opened a file of one byte";
        } catch (const Error &e) {
            EXPECT_EQ(e.message(), QStringLiteral("Impossibile aprire il file dati \"%1\": il file non è un database.").arg(path));
        }
        EXPECT_EQ(readAll(path), QByteArray("x"));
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

// SQLite makes "-wal" and "-shm" files beside a file in WAL mode even to read
// it: read-only, such a file is refused and nothing appears beside it.  (A
// snapshot reads it through its private copy: see velbo-calc's tests.)
TEST(DatabaseOpen, ReadOnlyRefusesAFileInWalModeAndMakesNothingBesideIt)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Dati.db"));
    {
        auto db = Database::open(path);
        sqlite::exec(db->handle(), QStringLiteral("PRAGMA journal_mode = WAL"));
    }
    ASSERT_TRUE(sqlite::asksForWal(path));
    const QByteArray before = readAll(path);
    try {
        Database::open(path, Database::Mode::ReadOnly);
        ADD_FAILURE() << "opened a file in WAL mode read-only";
    } catch (const Error &e) {
        EXPECT_EQ(e.message(), QStringLiteral("Impossibile aprire il file dati \"%1\": per leggere un file in "
                                              "modalità WAL bisogna scrivere accanto al file, e il file è aperto "
                                              "in sola lettura.").arg(path));
    }
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("Dati.db")});
    EXPECT_EQ(readAll(path), before);
}

// A data file of that older shape, with a few records.
const QString kOldShape = QString::fromLatin1(test::OlderTables) + QStringLiteral(
    "INSERT INTO Cantiere VALUES (1, 'Cantiere vecchio');"
    "INSERT INTO Velbo VALUES (2, 1, 'Trave', 25000, 2);"
    "INSERT INTO Campate VALUES (3, 1, 2, 1, 5, 30, 50, NULL, NULL, 10, 2, 7), (4, 1, 2, 2, 4.5, 30, 50, 20, 10, 12.5, 7, 11.5);"
    "INSERT INTO Appoggio VALUES (1, 2, 1, 0, 2, 1), (1, 2, 2, -3.5, 7, 1), (1, 2, 3, NULL, 11.5, 1);");

QStringList dump(sqlite3 *db, const char *sql)
{
    sqlite::Statement s(db, QString::fromLatin1(sql));
    QStringList rows;
    while (s.step()) {
        QStringList cells;
        for (int c = 0; c < sqlite3_column_count(s.handle()); ++c)
            cells << (s.column(c).isValid() ? s.column(c).toString() : QStringLiteral("∅"));
        rows << cells.join(u'|');
    }
    return rows;
}

TEST(DatabaseOpen, AnOlderFileIsUpgradedInPlaceKeepingEveryRecord)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Dati.db"));
    QStringList before;
    {
        sqlite3 *raw = nullptr;
        ASSERT_EQ(sqlite3_open(QFile::encodeName(path).constData(), &raw), SQLITE_OK);
        sqlite::exec(raw, kOldShape);
        for (const char *t : {"SELECT * FROM Cantiere", "SELECT * FROM Velbo", "SELECT * FROM Campate",
                              "SELECT * FROM Appoggio"})
            before << dump(raw, t);
        sqlite3_close(raw);
    }
    // Read-only, the file is left alone and what it lacks is named.
    {
        auto db = Database::open(path, Database::Mode::ReadOnly);
        QStringList missing{QStringLiteral("Velbo.GammaG1"), QStringLiteral("Velbo.GammaG1Fav"),
                            QStringLiteral("Velbo.GammaG2"), QStringLiteral("Velbo.GammaG2Fav"),
                            QStringLiteral("Velbo.GammaQ"), QStringLiteral("Velbo.GammaQFav"),
                            QStringLiteral("Velbo.VincoloSx"), QStringLiteral("Velbo.VincoloDx")};
        for (const char *side : {"Sx", "Dx"})
            for (const char *field : {"", "-Larg-anima", "-Alt-totale", "-Sporg-ala", "-Spess-ala", "-Carico",
                                      "-CaricoG2", "-CaricoQ", "-Punta", "-PuntaQ"})
                missing << QStringLiteral("Velbo.Sbalzo%1%2").arg(QLatin1StringView(side), QLatin1StringView(field));
        missing << QStringLiteral("Campate.CaricoG2") << QStringLiteral("Campate.CaricoQ") << QStringLiteral("Carichi");
        EXPECT_EQ(schema::missingFields(db->handle()), missing);
    }
    for (int pass = 0; pass < 2; ++pass) { // the second open finds nothing to do
        auto db = Database::open(path);
        EXPECT_TRUE(schema::missingFields(db->handle()).isEmpty());
        // The first fields keep their names and order; the new ones follow.
        for (const TableDef &t : schema::tables()) {
            QStringList names;
            for (const QString &row : dump(db->handle(), QStringLiteral("SELECT name FROM pragma_table_info('%1')")
                                                              .arg(t.name).toLatin1().constData()))
                names << row;
            QStringList expected;
            for (const FieldDef &f : t.fields)
                expected << f.name;
            EXPECT_EQ(names, expected) << t.name.toStdString();
        }
        QStringList after;
        for (const char *t : {"SELECT ID, Descrizione FROM Cantiere",
                              "SELECT ID, ID_Cantiere, Descrizione, ModElast, SistemaMis FROM Velbo",
                              "SELECT ID, ID_Cantiere, ID_Velbo, CampataN, Luce, \"Larg-anima\", \"Alt-totale\","
                              " \"Sporg-ala\", \"Spess-ala\", Carico, X1, x2 FROM Campate",
                              "SELECT * FROM Appoggio"})
            after << dump(db->handle(), t);
        EXPECT_EQ(after, before);
        EXPECT_EQ(dump(db->handle(), "SELECT count(*) FROM Campate WHERE CaricoG2 IS NULL AND CaricoQ IS NULL"),
                  QStringList{QStringLiteral("2")});
        // Read through a record set, the new fields are empty.
        RecordSet spans;
        spans.setDatabase(db.get());
        spans.open(QStringLiteral("Campate"));
        EXPECT_EQ(spans.field(u"Carico"), u"10");
        EXPECT_EQ(spans.field(u"CaricoQ"), QString());
    }
}

} // namespace
