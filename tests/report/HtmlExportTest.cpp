// The HTML export as a browser or a spreadsheet reads it: parsed with
// Python's html.parser, and written whole or not at all.
#include "ReportFiles.h"

#include "report/PageNumbers.h"
#include "report/PrintDocument.h"
#include "report/TableFormat.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <csignal>
#include <sys/resource.h>

using namespace Qt::StringLiterals;
using namespace velbo;
using namespace velbo::test;

namespace {

QString readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

QImage noise(int size)
{
    // Incompressible, so that its PNG is large.
    QImage image(size, size, QImage::Format_RGB32);
    quint32 seed = 12345;
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            seed = seed * 1664525u + 1013904223u;
            image.setPixel(x, y, seed >> 8);
        }
    }
    return image;
}

TEST(HtmlExport, WritesParagraphsTablesAndPicturesAsTheirOwnElements)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(u"Doc.htm"_s);
    const QString title = u"<b>Trave & \"A\"</b> è già"_s;
    QImage picture(40, 20, QImage::Format_RGB32);
    picture.fill(Qt::blue);

    PrintDocument doc;
    installPageNumbers(doc);
    doc.setExportFile(file);
    doc.startDocument();
    doc.writeParagraph(title);
    doc.writeParagraph({});
    doc.addTableRow(u"^1000|+^1500|+^1500;"_s, u"Campata|Luce|Carico"_s);
    doc.addTableRow(u"^1000|+>1500|+>1500;"_s, u"1|5.00|-10.25"_s);
    doc.addTableRow(u"^1000|+>1500|+>1500;"_s, u"2|6.50|12"_s);
    doc.writeParagraph(u"MOMENTI CONCENTRATI"_s);
    doc.addTableRow(u"<1000|+>1700;"_s, u"Nodo 1|3.5"_s);
    doc.setPictureRect(QRect(QPoint(1000, 2000), QPoint(4000, 3500)));
    doc.drawPicture(picture);
    ASSERT_TRUE(doc.endDocument()) << doc.exportError().toStdString();

    const QJsonObject html = htmlStructure(file);
    ASSERT_FALSE(html.isEmpty());
    EXPECT_EQ(html[u"charset"].toString().toLower(), u"utf-8"_s);
    // Had the title not been escaped, the parser would have met a <b>.
    EXPECT_FALSE(html[u"tags"].toArray().contains(u"b"_s));

    const QJsonArray blocks = html[u"blocks"].toArray();
    ASSERT_EQ(blocks.size(), 6);
    EXPECT_EQ(blocks[0][u"kind"].toString(), u"p"_s);
    EXPECT_EQ(blocks[0][u"text"].toString(), title);
    EXPECT_EQ(blocks[1][u"text"].toString().trimmed(), QString()); // the empty line

    struct Cell { QString text; QString align; };
    auto cells = [](const QJsonValue &table) {
        QList<QList<Cell>> rows;
        for (const QJsonValue &row : table[u"rows"].toArray()) {
            QList<Cell> r;
            for (const QJsonValue &c : row.toArray())
                r.append({c[u"text"].toString(), c[u"align"].toString()});
            rows.append(r);
        }
        return rows;
    };
    ASSERT_EQ(blocks[2][u"kind"].toString(), u"table"_s);
    const QList<QList<Cell>> first = cells(blocks[2]);
    const QList<QList<Cell>> expected{
        {{u"Campata"_s, u"center"_s}, {u"Luce"_s, u"center"_s}, {u"Carico"_s, u"center"_s}},
        {{u"1"_s, u"center"_s}, {u"5.00"_s, u"right"_s}, {u"-10.25"_s, u"right"_s}},
        {{u"2"_s, u"center"_s}, {u"6.50"_s, u"right"_s}, {u"12"_s, u"right"_s}}};
    ASSERT_EQ(first.size(), expected.size());
    for (qsizetype r = 0; r < expected.size(); ++r) {
        ASSERT_EQ(first[r].size(), expected[r].size()) << "row " << r;
        for (qsizetype c = 0; c < expected[r].size(); ++c) {
            EXPECT_EQ(first[r][c].text, expected[r][c].text) << r << "," << c;
            EXPECT_EQ(first[r][c].align, expected[r][c].align) << r << "," << c;
        }
    }
    EXPECT_EQ(blocks[3][u"text"].toString(), u"MOMENTI CONCENTRATI"_s);
    ASSERT_EQ(blocks[4][u"kind"].toString(), u"table"_s);
    const QList<QList<Cell>> second = cells(blocks[4]);
    ASSERT_EQ(second.size(), 1);
    ASSERT_EQ(second[0].size(), 2);
    EXPECT_EQ(second[0][0].align, u"left"_s);
    EXPECT_EQ(second[0][1].text, u"3.5"_s);

    ASSERT_EQ(blocks[5][u"kind"].toString(), u"img"_s);
    const QString src = blocks[5][u"src"].toString();
    const QString prefix = u"data:image/png;base64,"_s;
    ASSERT_TRUE(src.startsWith(prefix));
    const QImage back = QImage::fromData(QByteArray::fromBase64(src.mid(prefix.size()).toLatin1()), "PNG");
    EXPECT_EQ(back.size(), picture.size());
    EXPECT_EQ(back.pixelColor(5, 5), QColor(Qt::blue));

    // The page headings belong to the pages, not to the export.
    EXPECT_FALSE(readAll(file).contains(u"Pagina"_s));
}

TEST(HtmlExport, IsWrittenAgainAtEveryEndOfDocument)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(u"Doc.htm"_s);
    PrintDocument doc;
    doc.setExportFile(file);
    for (const QString &text : {u"primo documento"_s, u"secondo documento"_s}) {
        doc.startDocument();
        doc.writeParagraph(text);
        ASSERT_TRUE(doc.endDocument());
        const QJsonArray blocks = htmlStructure(file)[u"blocks"].toArray();
        ASSERT_EQ(blocks.size(), 1);
        EXPECT_EQ(blocks[0][u"text"].toString(), text);
    }
}

TEST(HtmlExport, AFolderThatDoesNotExistIsReportedAndNothingIsWritten)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(u"manca/Doc.htm"_s);
    PrintDocument doc;
    doc.setExportFile(file);
    doc.startDocument();
    doc.writeParagraph(u"testo"_s);
    EXPECT_FALSE(doc.endDocument());
    EXPECT_TRUE(doc.exportError().contains(file)) << doc.exportError().toStdString();
    EXPECT_TRUE(doc.isComplete()); // the document itself is whole and can be printed
    EXPECT_FALSE(QFile::exists(file));
}

TEST(HtmlExport, AWriteThatFailsHalfWayLeavesThePreviousFileWhole)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(u"Doc.htm"_s);
    const QByteArray previous = "<p>documento precedente</p>";
    writeFile(file, previous);

    // Let no file of this process grow past 64 KiB, so that the write of a
    // document holding a large picture fails in the middle.
    rlimit old{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
    if (old.rlim_max != RLIM_INFINITY && old.rlim_max < 65536)
        GTEST_SKIP() << "the file size limit is already below 64 KiB";
    PrintDocument doc;
    doc.setExportFile(file);
    doc.startDocument();
    doc.writeParagraph(u"nuovo documento"_s);
    doc.setPictureRect(QRect(QPoint(1000, 1000), QPoint(5000, 5000)));
    doc.drawPicture(noise(300));

    auto *oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = old;
    small.rlim_cur = 65536;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    const bool written = doc.endDocument();
    setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, oldHandler);

    EXPECT_FALSE(written) << QFileInfo(file).size();
    EXPECT_FALSE(doc.exportError().isEmpty());
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), previous);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{u"Doc.htm"_s});
}

struct FormatCase
{
    const char16_t *format;
    QList<TableColumn> columns;
};

class TableFormatText : public ::testing::TestWithParam<FormatCase> {};

TEST_P(TableFormatText, GivesOneColumnPerDescription)
{
    EXPECT_EQ(parseTableFormat(QString::fromUtf16(GetParam().format)), GetParam().columns);
}

INSTANTIATE_TEST_SUITE_P(Formats, TableFormatText, ::testing::Values(
    FormatCase{u"^1000|+>1500;", {{Qt::AlignHCenter, 1000, false}, {Qt::AlignRight, 1500, true}}},
    FormatCase{u"<1000|+>1450|+^1500;", {{Qt::AlignLeft, 1000, false}, {Qt::AlignRight, 1450, true},
                                         {Qt::AlignHCenter, 1500, true}}},
    FormatCase{u"2000", {{Qt::AlignLeft, 2000, false}}},
    FormatCase{u"+800;^9999|>1", {{Qt::AlignLeft, 800, true}}},
    FormatCase{u" > 700 | + < 300 ;", {{Qt::AlignRight, 700, false}, {Qt::AlignLeft, 300, true}}},
    FormatCase{u"", {}}, FormatCase{u";", {}}, FormatCase{u"^abc", {{Qt::AlignHCenter, 0, false}}}));

TEST(TableCells, PairTextsWithColumnsWhicheverIsLonger)
{
    const QList<TableCell> fewer = tableCells(u"^1000|+>1500|+>1500;", u"a|b");
    ASSERT_EQ(fewer.size(), 3);
    EXPECT_EQ(fewer[1].text, u"b"_s);
    EXPECT_EQ(fewer[2].text, QString());
    EXPECT_EQ(fewer[2].column.alignment, Qt::AlignRight);

    const QList<TableCell> more = tableCells(u"^1000;", u"a|b|c");
    ASSERT_EQ(more.size(), 3);
    EXPECT_EQ(more[0].column.width, 1000);
    EXPECT_EQ(more[2].text, u"c"_s);
    EXPECT_EQ(more[2].column.width, 1440);
    EXPECT_EQ(more[2].column.alignment, Qt::AlignLeft);
}

} // namespace
