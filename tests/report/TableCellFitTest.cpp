// Table cells whose text is wider than their column: rendered to PDF and read
// back word by word with pdftotext -bbox, the text must come out whole and
// inside its column, shrunk or set on two lines where it has to be, the row
// growing for a second line.  The results report's geometric headings are
// the case met in practice.
#include "ReportFiles.h"
#include "SheetBeams.h"

#include "report/PageNumbers.h"
#include "report/PrintDocument.h"
#include "report/ResultsReport.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;
using namespace velbo;
using namespace velbo::test;

namespace {

constexpr double PointsPerTwip = 1.0 / 20.0;

QString renderPdf(const PrintDocument &doc, const QTemporaryDir &dir)
{
    const QString pdf = dir.filePath(u"doc.pdf"_s);
    QString error;
    EXPECT_TRUE(doc.writePdf(pdf, &error)) << error.toStdString();
    return pdf;
}

const PdfWord *findWord(const PdfPage &page, const QString &text)
{
    const auto it = std::find_if(page.words.begin(), page.words.end(),
                                 [&](const PdfWord &w) { return w.text == text; });
    return it == page.words.end() ? nullptr : &*it;
}

// The words whose centre lies between the two edges (points, x) and between
// `top` and `bottom` (points, y), in reading order.
QList<PdfWord> wordsWithin(const PdfPage &page, double left, double right, double top, double bottom)
{
    QList<PdfWord> found;
    for (const PdfWord &w : page.words) {
        const QPointF c = w.box.center();
        if (c.x() > left && c.x() < right && c.y() > top && c.y() < bottom)
            found << w;
    }
    std::sort(found.begin(), found.end(), [](const PdfWord &a, const PdfWord &b) {
        if (std::abs(a.box.top() - b.box.top()) > 1)
            return a.box.top() < b.box.top();
        return a.box.left() < b.box.left();
    });
    return found;
}

QString joined(const QList<PdfWord> &words)
{
    QStringList texts;
    for (const PdfWord &w : words)
        texts << w.text;
    return texts.join(u' ');
}

int lineCount(const QList<PdfWord> &words)
{
    int lines = 0;
    double lastTop = -1e9;
    for (const PdfWord &w : words) {
        if (std::abs(w.box.top() - lastTop) > 1)
            ++lines;
        lastTop = w.box.top();
    }
    return lines;
}

// --- one cell, alone -------------------------------------------------------------

struct FitCase
{
    const char *name;
    int width;          // twips
    const char16_t *text;
    int lines;
    bool smaller;       // drawn smaller than the rest of the row
    bool inside;        // every word within the column's edges
};

void PrintTo(const FitCase &c, std::ostream *os) { *os << c.name; }

// A row of the cell under test beside a reference cell "Campata" that fits,
// then a paragraph under the row.
struct CellPage
{
    PdfPage page;
    int rowTop = 0; // twips
};

CellPage layOutCell(const QTemporaryDir &dir, int width, const QString &text)
{
    constexpr int Left = 2000;
    PrintDocument doc;
    doc.startDocument();
    doc.setFontName(u"Arial"_s);
    doc.setFontSize(10);
    doc.setLeftMargin(Left);
    const int rowTop = doc.currentY();
    doc.addTableRow(u"^%1|+^2000;"_s.arg(width), text + u"|Campata"_s);
    doc.writeParagraph(u"Sotto"_s);
    doc.endDocument();
    const QString pdf = renderPdf(doc, dir);
    const QList<PdfPage> pages = pdfWords(pdf);
    EXPECT_EQ(pages.size(), 1);
    if (const QByteArray out = qgetenv("VELBO_SNAPSHOTS"); !out.isEmpty()) {
        pdfPageImage(pdf, 1, 200).copy(0, 0, 900, 200).save(
            QString::fromUtf8(out) + u"/cell_%1.png"_s.arg(width));
    }
    return {pages.value(0), rowTop};
}

class CellFit : public ::testing::TestWithParam<FitCase> {};

TEST_P(CellFit, KeepsTheTextWholeShrinkingOrWrappingItOnlyAsFarAsNeeded)
{
    const FitCase &c = GetParam();
    const QString text = QString::fromUtf16(c.text);
    QTemporaryDir dir;
    const CellPage cell = layOutCell(dir, c.width, text);
    const CellPage reference = layOutCell(dir, 2000, u"N."_s);

    const double left = 2000 * PointsPerTwip;
    const double right = (2000 + c.width) * PointsPerTwip;
    const PdfWord *below = findWord(cell.page, u"Sotto"_s);
    const PdfWord *beside = findWord(cell.page, u"Campata"_s);
    const PdfWord *referenceBelow = findWord(reference.page, u"Sotto"_s);
    ASSERT_TRUE(below && beside && referenceBelow);

    // Words centred in the column, above the paragraph: an overflowing word
    // may reach past the edges, but its centre stays in the cell.
    const QList<PdfWord> words = wordsWithin(cell.page, left, right, cell.rowTop * PointsPerTwip - 1,
                                             below->box.top());
    EXPECT_EQ(joined(words).toStdString(), text.toStdString());
    EXPECT_EQ(lineCount(words), c.lines);
    if (c.inside) {
        for (const PdfWord &w : words) {
            EXPECT_GE(w.box.left(), left - 0.5) << w.text.toStdString();
            EXPECT_LE(w.box.right(), right + 0.5) << w.text.toStdString();
        }
    }
    // A glyph box is as tall as the face's ascent and descent at its size.
    const double ratio = words.value(0).box.height() / beside->box.height();
    if (c.smaller)
        EXPECT_LT(ratio, 0.97);
    else
        EXPECT_NEAR(ratio, 1.0, 0.02);
    EXPECT_GE(ratio, 5.0 / 10.0 - 0.02) << "never below 5 points";

    // The row is as high as before with one line, higher with two; its lines
    // stand one under the other inside it.
    const double grown = below->box.top() - referenceBelow->box.top();
    if (c.lines == 1)
        EXPECT_NEAR(grown, 0, 0.3);
    else
        EXPECT_GT(grown, 0.5);
    for (qsizetype i = 1; i < words.size(); ++i) {
        if (std::abs(words[i].box.top() - words[i - 1].box.top()) > 1)
            EXPECT_LE(words[i - 1].box.bottom(), words[i].box.top() + 0.5) << words[i].text.toStdString();
    }
    EXPECT_LE(words.value(words.size() - 1).box.bottom(), below->box.top());
}

INSTANTIATE_TEST_SUITE_P(Cells, CellFit, ::testing::Values(
    FitCase{"Fits", 1500, u"Campata", 1, false, true},
    // A heading wraps at its own size, as the body reads...
    FitCase{"SlightlyTooWideWrapsAtItsOwnSize", 1600, u"Larghezza anima (cm)", 2, false, true},
    // ...and is smaller only where one of its words is wider than the column.
    FitCase{"AWordWiderThanTheColumnWrapsSmaller", 700, u"Larghezza anima (cm)", 3, true, true},
    // No blank to break at and too wide even at the smallest size: drawn
    // whole at that size, across the edges, rather than cut.
    FitCase{"OneLongWordOverflowsWhole", 400, u"Momentodinerzia", 1, true, false}),
    [](const auto &info) { return std::string(info.param.name); });

// --- the results report ---------------------------------------------------------

TEST(ResultsReportHeadings, EveryGeometricHeadingPrintsWholeInsideItsColumn)
{
    QTemporaryDir dir;
    const BeamModel b = beam({5, 6.2, 4.5}, {10, 15.5, 8}, {0, 12, -3.5, 2}, u"Trave 1"_s);
    const ResultsListing listing = listingOf(b);
    PrintDocument doc;
    installPageNumbers(doc);
    ASSERT_TRUE(composeResultsReport(doc, b.title, listing));
    const QList<PdfPage> pages = pdfWords(renderPdf(doc, dir));
    ASSERT_FALSE(pages.isEmpty());
    const PdfPage &page = pages[0];

    // The heading row lies between the table's title and the first data row.
    const PdfWord *title = findWord(page, u"ELASTICI"_s);
    ASSERT_TRUE(title);
    const QList<int> edges{1000, 2000, 3000, 4600, 6100, 7600, 9100, 10900};
    const QList<PdfWord> firstColumn = wordsWithin(page, edges[0] * PointsPerTwip, edges[1] * PointsPerTwip,
                                                   title->box.bottom(), page.size.height());
    ASSERT_GE(firstColumn.size(), 2);
    ASSERT_EQ(firstColumn[1].text, u"1"_s);
    const double rowBottom = firstColumn[1].box.top();

    const TextGrid &geometry = listing.grid1();
    ASSERT_EQ(geometry.cols(), edges.size() - 1);
    for (int c = 0; c < geometry.cols(); ++c) {
        const double left = edges[c] * PointsPerTwip;
        const double right = edges[c + 1] * PointsPerTwip;
        const QList<PdfWord> words = wordsWithin(page, left, right, title->box.bottom(), rowBottom);
        EXPECT_EQ(joined(words).toStdString(), geometry.text(0, c).toStdString());
        for (const PdfWord &w : words) {
            EXPECT_GE(w.box.left(), left - 0.5) << w.text.toStdString();
            EXPECT_LE(w.box.right(), right + 0.5) << w.text.toStdString();
        }
    }

    if (const QByteArray out = qgetenv("VELBO_SNAPSHOTS"); !out.isEmpty())
        pdfPageImage(dir.filePath(u"doc.pdf"_s), 1, 80).save(QString::fromUtf8(out) + u"/results_report_page1.png"_s);
}

} // namespace
