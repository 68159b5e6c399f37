// Reading the input sheet back into a beam: each cell on its own, with the
// locale it is given; counts and codes by their leading number; supports by
// position.
#include "calc/InputSheet.h"

#include <gtest/gtest.h>

using namespace velbo;
using namespace Qt::StringLiterals;

namespace {

const QLocale C = QLocale::c();
const QLocale IT = QLocale(QLocale::Italian, QLocale::Italy);

struct SpanRowCase
{
    const char *name;
    const char16_t *row; // the seven cells, tab-separated
    bool italian;
    SpanEntry expected;
};

class SpanRowReadBack : public ::testing::TestWithParam<SpanRowCase> {};

TEST_P(SpanRowReadBack, EachCellIsReadOnItsOwn)
{
    const auto &c = GetParam();
    InputSheet sheet;
    sheet.grid1().appendRow(QString::fromUtf16(c.row));
    const BeamModel beam = sheet.readBack(c.italian ? IT : C);
    ASSERT_EQ(beam.spans.size(), 1);
    const SpanEntry &s = beam.spans[0];
    EXPECT_EQ(s.number, c.expected.number);
    EXPECT_EQ(s.length, c.expected.length);
    EXPECT_EQ(s.webWidth, c.expected.webWidth);
    EXPECT_EQ(s.totalHeight, c.expected.totalHeight);
    EXPECT_EQ(s.flangeOverhang, c.expected.flangeOverhang);
    EXPECT_EQ(s.flangeThickness, c.expected.flangeThickness);
    EXPECT_EQ(s.load, c.expected.load);
    EXPECT_EQ(s.loadG2, c.expected.loadG2);
    EXPECT_EQ(s.loadQ, c.expected.loadQ);
}

INSTANTIATE_TEST_SUITE_P(Cells, SpanRowReadBack, ::testing::Values(
    SpanRowCase{"EmptyFlangeIsARectangle", u"3\t5\t30\t50\t\t\t10", false, {3, 5, 30, 50, 0, 0, 10}},
    SpanRowCase{"EmptyLengthIsZero", u"7\t\t30\t50\t20\t10\t12,5", true, {7, 0, 30, 50, 20, 10, 12.5}},
    SpanRowCase{"UnreadableCellSparesTheOthers", u"9\t5,25\tabc\t50\t20\t1x\t-3", true, {9, 5.25, 0, 50, 20, 0, -3}},
    SpanRowCase{"NonFiniteTextsAreZero", u"1\tnan\tinf\t1e999\t-inf\t2\t4", false, {1, 0, 0, 0, 0, 2, 4}},
    SpanRowCase{"BlanksAroundANumber", u" 2 \t 5.127 \t30\t50\t0\t0\t 0.5", false, {2, 5.127, 30, 50, 0, 0, 0.5}},
    SpanRowCase{"ShortRowLeavesZeros", u"4\t6", false, {4, 6, 0, 0, 0, 0, 0}},
    SpanRowCase{"LoadsG2AndQ", u"1\t5\t30\t50\t0\t0\t10\t2,5\t3.5", true, {1, 5, 30, 50, 0, 0, 10, 2.5, 3.5}}),
    [](const auto &info) { return std::string(info.param.name); });

struct TextCellCase
{
    const char16_t *spanCount, *modulus, *unitSystem;
    bool italian;
    int expectedSpans;
    double expectedModulus;
    int expectedUnit;
};

class TextCellReadBack : public ::testing::TestWithParam<TextCellCase> {};

TEST_P(TextCellReadBack, CountsAndCodesByLeadingNumberModulusByLocale)
{
    const auto &c = GetParam();
    InputSheet sheet;
    sheet.setTitle(u"Trave è 1"_s);
    sheet.setSpanCountText(QString::fromUtf16(c.spanCount));
    sheet.setModulusText(QString::fromUtf16(c.modulus));
    sheet.setUnitSystemText(QString::fromUtf16(c.unitSystem));
    const BeamModel beam = sheet.readBack(c.italian ? IT : C);
    EXPECT_EQ(beam.title, u"Trave è 1");
    EXPECT_EQ(beam.spanCount, c.expectedSpans);
    EXPECT_EQ(beam.modulus, c.expectedModulus);
    EXPECT_EQ(beam.unitSystem, c.expectedUnit);
}

INSTANTIATE_TEST_SUITE_P(Texts, TextCellReadBack, ::testing::Values(
    TextCellCase{u"3", u"25000", u"2", false, 3, 25000, 2},
    TextCellCase{u"3", u"250000", u"1", false, 3, 250000, 1},
    TextCellCase{u"", u"", u"", false, 0, 0, 0},
    TextCellCase{u"abc", u"x", u"tecnico", true, 0, 0, 0},
    TextCellCase{u"12 campate", u"2,5", u" 2 ", true, 12, 2.5, 2},
    TextCellCase{u"1e99", u"1e999", u"-1", false, 0, 0, -1}));

TEST(InputSheet, SupportRowsAreNodesByPosition)
{
    InputSheet sheet;
    sheet.setSpanCountText(u"2"_s);
    // Stored numbers do not matter: the k-th row is node k.
    sheet.grid2().appendRow(u"5\t1,5");
    sheet.grid2().appendRow(u"9\t");
    const BeamModel fewer = sheet.readBack(IT);
    ASSERT_EQ(fewer.supportMoments.size(), 2);
    EXPECT_EQ(fewer.supportMoment(1), 1.5);
    EXPECT_EQ(fewer.supportMoment(2), 0.0);
    EXPECT_EQ(fewer.supportMoment(3), 0.0); // a node without a row
}

TEST(InputSheet, ResetCutsBackToTheHeaderRows)
{
    const QStringList spanHeaders = {u"Campata"_s, u"Luce (m)"_s, u"Larghezza anima (cm)"_s,
        u"Altezza totale (cm)"_s, u"Sporgenza ala (cm)"_s, u"Spessore ala (cm)"_s, u"Carico"_s, u"G2"_s, u"Q"_s};
    InputSheet sheet;
    sheet.grid1().appendRow(u"1\t5\t30\t50\t0\t0\t10");
    sheet.grid2().appendRow(u"1\t0");
    sheet.grid2().setCols(5);
    sheet.reset();
    EXPECT_EQ(sheet.grid1().rows(), 1);
    EXPECT_EQ(sheet.grid1().cols(), 9);
    EXPECT_EQ(sheet.grid2().rows(), 1);
    EXPECT_EQ(sheet.grid2().cols(), 2);
    for (int c = 0; c < 9; ++c)
        EXPECT_EQ(sheet.grid1().text(0, c), spanHeaders[c]);
    EXPECT_EQ(sheet.grid2().text(0, 0), u"Appoggio n.");
    EXPECT_EQ(sheet.grid2().text(0, 1), u"KNm");

    const BeamModel empty = sheet.readBack(C);
    EXPECT_TRUE(empty.spans.isEmpty());
    EXPECT_TRUE(empty.supportMoments.isEmpty());
}

TEST(InputSheet, PartialFactorsReadBackWithTheCodeValuesForEmptyTexts)
{
    InputSheet sheet;
    EXPECT_EQ(sheet.readBack(C).factors.gammaQ, 1.5); // none given
    sheet.setFactorTexts({u"1,35"_s, QString(), u"1.4"_s, u""_s, u"1,6"_s, u"0"_s});
    const PartialFactors f = sheet.readBack(IT).factors;
    EXPECT_EQ(f.gammaG1, 1.35);
    EXPECT_EQ(f.gammaG1Fav, 1.0);
    EXPECT_EQ(f.gammaG2, 1.4);
    EXPECT_EQ(f.gammaG2Fav, 0.8);
    EXPECT_EQ(f.gammaQ, 1.6);
    EXPECT_EQ(f.gammaQFav, 0.0);
}

} // namespace
