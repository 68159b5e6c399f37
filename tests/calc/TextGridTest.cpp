// The text grid: appended rows, cutting back and growing, cells outside it.
#include "calc/TextGrid.h"

#include <gtest/gtest.h>

using namespace velbo;
using namespace Qt::StringLiterals;

namespace {

struct AppendCase
{
    const char16_t *row;
    QStringList cells; // expected, always three cells
};

class TextGridAppend : public ::testing::TestWithParam<AppendCase> {};

TEST_P(TextGridAppend, SplitsAtTabsIntoTheGridsColumns)
{
    TextGrid grid(3);
    grid.appendRow(QString::fromUtf16(GetParam().row));
    ASSERT_EQ(grid.rows(), 2);
    for (int c = 0; c < 3; ++c)
        EXPECT_EQ(grid.text(1, c), GetParam().cells[c]) << "column " << c;
}

INSTANTIATE_TEST_SUITE_P(Rows, TextGridAppend, ::testing::Values(
    AppendCase{u"a\tb\tc", {u"a"_s, u"b"_s, u"c"_s}},
    AppendCase{u"a\tb\tc\td\te", {u"a"_s, u"b"_s, u"c"_s}},   // beyond the columns: dropped
    AppendCase{u"a", {u"a"_s, {}, {}}},                          // missing: empty
    AppendCase{u"\t\tz", {{}, {}, u"z"_s}},                      // empty texts keep their place
    AppendCase{u" 1,5 \t", {u" 1,5 "_s, {}, {}}},               // kept exactly as written
    AppendCase{u"", {{}, {}, {}}}));

TEST(TextGrid, CuttingBackDropsTextsAndColoursOfTheRowsBeyond)
{
    TextGrid grid(2);
    grid.setText(0, 0, u"header"_s);
    grid.appendRow(u"x\ty");
    grid.setColor(1, 1, QColor(255, 128, 0));
    grid.setRows(1);
    grid.setRows(3);
    EXPECT_EQ(grid.text(0, 0), u"header");
    EXPECT_EQ(grid.text(1, 0), QString());
    EXPECT_EQ(grid.text(1, 1), QString());
    EXPECT_FALSE(grid.color(1, 1).isValid());
    EXPECT_EQ(grid.rows(), 3);
}

TEST(TextGrid, ColumnsCutBackAndGrowKeepingTheOtherCells)
{
    TextGrid grid(3);
    grid.appendRow(u"a\tb\tc");
    grid.setColWidth(2, 1750);
    grid.setColor(1, 2, QColor(Qt::red));
    grid.setCols(2);
    grid.setCols(4);
    EXPECT_EQ(grid.text(1, 0), u"a");
    EXPECT_EQ(grid.text(1, 1), u"b");
    EXPECT_EQ(grid.text(1, 2), QString());
    EXPECT_EQ(grid.colWidth(2), -1);
    EXPECT_FALSE(grid.color(1, 2).isValid());
    grid.appendRow(u"1\t2\t3\t4\t5");
    EXPECT_EQ(grid.text(2, 3), u"4");
}

// Cells are kept packed: rows written over and over, cut back and grown, of
// every length, read back as they were last written.
TEST(TextGrid, CellsReadBackAsLastWrittenThroughRewritesAndLongTexts)
{
    TextGrid grid(3);
    const QString longText(70000, u'x'); // past what one length character holds
    for (int r = 1; r <= 50; ++r)
        grid.appendRow(QStringList{QString::number(r), u"è"_s, {}});
    for (int round = 0; round < 200; ++round)
        grid.setText(1 + round % 50, 2, u"giro %1"_s.arg(round));
    grid.setText(7, 1, longText);
    grid.setText(8, 1, u"dopo"_s);
    grid.setRows(20);
    grid.setRows(22);
    for (int r = 1; r < 20; ++r) {
        EXPECT_EQ(grid.text(r, 0), QString::number(r));
        EXPECT_EQ(grid.text(r, 1), r == 7 ? longText : r == 8 ? u"dopo"_s : u"è"_s);
        EXPECT_EQ(grid.text(r, 2), u"giro %1"_s.arg(150 + r - 1));
    }
    EXPECT_EQ(grid.text(21, 2), QString());
    grid.setCols(2);
    EXPECT_EQ(grid.text(7, 1), longText);
}

TEST(TextGrid, CellsOutsideTheGridAreEmptyAndNeverWritten)
{
    TextGrid grid(2);
    const int outside[][2] = {{-1, 0}, {0, -1}, {1, 0}, {0, 2}};
    for (const auto &cell : outside) {
        grid.setText(cell[0], cell[1], u"x"_s);
        grid.setColor(cell[0], cell[1], QColor(Qt::red));
        EXPECT_EQ(grid.text(cell[0], cell[1]), QString());
        EXPECT_FALSE(grid.color(cell[0], cell[1]).isValid());
    }
    EXPECT_EQ(grid.rows(), 1);
    EXPECT_EQ(grid.text(0, 0), QString());
    EXPECT_EQ(grid.text(0, 1), QString());
}

// The grid as aligned plain text: column 0 to the left, the others to the
// right, two blanks between, no blank at a line's end (a cell's own
// trailing blanks included, a blank row left empty); a row read in one pass
// gives the same texts as cell by cell, after rewrites and outside the grid.
TEST(TextGrid, AlignedRowsAndViewedRows)
{
    TextGrid grid(4);
    grid.setRow(0, {u"Campata"_s, u"x (m)"_s, u"MEd"_s, u"Esito"_s});
    grid.appendRow(QStringList{u"1"_s, u"0.00"_s, u"-12.50"_s, u"OK "_s});
    grid.appendRow(QStringList{u"Sbalzo sinistro"_s, u"1.25"_s, QString(), QString()});
    grid.appendRow(QStringList{QString(), QString(), QString(), u"  "_s});
    grid.setText(1, 2, u"-1234.5"_s);
    EXPECT_EQ(alignedRows(grid).toStdString(),
              "Campata          x (m)      MEd  Esito\n"
              "1                 0.00  -1234.5    OK\n"
              "Sbalzo sinistro   1.25\n"
              "\n");
    EXPECT_EQ(alignedRow({u"a"_s, u"bb"_s}, {3, 4}), u"a      bb"_s);

    std::vector<QStringView> cells;
    for (int row = -1; row <= grid.rows(); ++row) {
        grid.viewRow(row, cells);
        ASSERT_EQ(int(cells.size()), grid.cols());
        for (int col = 0; col < grid.cols(); ++col)
            EXPECT_EQ(cells[size_t(col)], grid.text(row, col)) << row << ", " << col;
    }
}

} // namespace
