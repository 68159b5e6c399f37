#include "app/Error.h"
#include "store/Database.h"
#include "store/Maintenance.h"
#include "store/RecordSet.h"
#include "store/SqliteUtil.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace velbo;

namespace {

class MaintenanceTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        data = dir.filePath(QStringLiteral("Dati.db"));
        copy = dir.filePath(QStringLiteral("Dati.bak"));
        auto db = Database::open(data);
        Transaction t(*db);
        RecordSet spans;
        spans.setDatabase(db.get());
        spans.open(QStringLiteral("Campate"));
        for (int i = 1; i <= spanCount; ++i) {
            spans.addNew();
            spans.setValue(u"ID_Velbo", 1);
            spans.setValue(u"CampataN", i);
            spans.setValue(u"Luce", i * 0.5);
            spans.update();
        }
        RecordSet sites;
        sites.setDatabase(db.get());
        sites.open(QStringLiteral("Cantiere"));
        sites.addNew();
        sites.setField(u"Descrizione", QStringLiteral("Città"));
        sites.update();
        t.commit();
    }

    int count(const QString &table)
    {
        auto db = Database::open(data);
        RecordSet rs;
        rs.setDatabase(db.get());
        rs.open(table);
        return rs.recordCount();
    }

    static constexpr int spanCount = 3000;
    QTemporaryDir dir;
    QString data, copy;
};

QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

TEST_F(MaintenanceTest, CompactionReplacesTheFileAndKeepsEveryRecord)
{
    maintenance::compactInPlace(data, copy);
    EXPECT_FALSE(QFile::exists(copy));
    EXPECT_TRUE(maintenance::isIntact(data));
    EXPECT_EQ(count(QStringLiteral("Campate")), spanCount);
    EXPECT_EQ(count(QStringLiteral("Cantiere")), 1);
}

TEST_F(MaintenanceTest, ALeftOverCopyStopsCompactionAndIsNeverTakenForTheData)
{
    QFile leftOver(copy);
    ASSERT_TRUE(leftOver.open(QIODevice::WriteOnly));
    leftOver.write("copia interrotta");
    leftOver.close();
    const QByteArray before = readAll(data);
    try {
        maintenance::compactInPlace(data, copy);
        ADD_FAILURE() << "compacted over a left-over copy";
    } catch (const Error &e) {
        EXPECT_TRUE(e.message().contains(copy));
    }
    EXPECT_EQ(readAll(data), before);
    EXPECT_EQ(readAll(copy), QByteArray("copia interrotta"));
}

TEST_F(MaintenanceTest, RepairKeepsTheReadableRecordsOfADamagedFile)
{
    EXPECT_FALSE(maintenance::repair(data).damaged); // an intact file is left alone

    // Overwrite pages spread over the middle of the file: the span table's
    // and its indexes' pages alike.
    QByteArray bytes = readAll(data);
    const int page = 4096;
    const int pages = int(bytes.size() / page);
    ASSERT_GT(pages, 20);
    for (int p = pages / 4; p < pages * 3 / 4; p += 9)
        bytes.replace(p * page, page, QByteArray(page, '\xA7'));
    {
        QFile f(data);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    ASSERT_FALSE(maintenance::isIntact(data));

    const auto result = maintenance::repair(data);
    EXPECT_TRUE(result.damaged);
    EXPECT_TRUE(maintenance::isIntact(data));
    EXPECT_TRUE(QFile::exists(result.damagedCopy));
    const int kept = count(QStringLiteral("Campate"));
    EXPECT_GT(kept, spanCount * 8 / 10);
    EXPECT_LT(kept, spanCount);
    EXPECT_EQ(count(QStringLiteral("Cantiere")), 1);

    // Every record that came through is whole.
    auto db = Database::open(data);
    sqlite::Statement s(db->handle(),
                        QStringLiteral("SELECT count(*) FROM Campate WHERE Luce <> CampataN * 0.5 OR ID_Velbo <> 1"));
    ASSERT_TRUE(s.step());
    EXPECT_EQ(s.column(0).toInt(), 0);
}

TEST_F(MaintenanceTest, RepairOfAFileThatIsNotADatabaseLeavesAnOpenableFileAndKeepsTheOriginal)
{
    QFile f(data);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QByteArray(8192, 'x'));
    f.close();
    const auto result = maintenance::repair(data);
    EXPECT_TRUE(result.damaged);
    EXPECT_EQ(result.recordsKept, 0);
    EXPECT_EQ(readAll(result.damagedCopy), QByteArray(8192, 'x'));
    EXPECT_NO_THROW(Database::open(data));
}

} // namespace
