// The print document as a reader of its output sees it: PDF pages read back
// with pdftotext and pdftoppm, page events, pagination, laying out again on
// other paper.
#include "ReportFiles.h"

#include "report/PageNumbers.h"
#include "report/PrintDocument.h"

#include <QPageSize>
#include <QPainter>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>

using namespace Qt::StringLiterals;
using namespace velbo;
using namespace velbo::test;

namespace {

// Where each needle is found in the text, each searched after the previous
// one; -1 from the first one missing on.
QList<qsizetype> positionsInOrder(const QString &text, const QStringList &needles)
{
    QList<qsizetype> at;
    qsizetype from = 0;
    for (const QString &needle : needles) {
        const qsizetype i = from < 0 ? -1 : text.indexOf(needle, from);
        at.append(i);
        from = i < 0 ? -1 : i + needle.size();
    }
    return at;
}

const PdfWord *findWord(const PdfPage &page, const QString &text)
{
    for (const PdfWord &w : page.words) {
        if (w.text == text)
            return &w;
    }
    return nullptr;
}

QString writePdf(const PrintDocument &doc, const QTemporaryDir &dir, const QString &name = u"doc.pdf"_s)
{
    const QString path = dir.filePath(name);
    QString error;
    EXPECT_TRUE(doc.writePdf(path, &error)) << error.toStdString();
    return path;
}

// A report-like document: a title, an empty line, numbered paragraphs, then
// a table of numbered rows.
void composeLong(PrintDocument &doc, int paragraphs, int rows)
{
    doc.startDocument();
    doc.setFontName(u"Courier New"_s);
    doc.setLeftMargin(1000);
    doc.setFontBold(true);
    doc.writeParagraph(u"RISULTATI DI CALCOLO"_s);
    doc.setFontBold(false);
    doc.writeParagraph({});
    for (int i = 1; i <= paragraphs; ++i)
        doc.writeParagraph(u"Riga %1"_s.arg(i));
    doc.setFontName(u"Times New Roman"_s);
    for (int i = 1; i <= rows; ++i)
        doc.addTableRow(u"<1500|+>1500|+>1500;"_s, u"Fila %1|%2|%3"_s.arg(i).arg(i * 1.5).arg(-i));
    doc.endDocument();
}

TEST(PrintDocumentPdf, PutsParagraphsAndTableRowsOnThePageInOrder)
{
    QTemporaryDir dir;
    PrintDocument doc;
    doc.startDocument();
    doc.setFontName(u"Courier New"_s);
    doc.setFontSize(10);
    doc.setLeftMargin(1000);
    doc.setFontBold(true);
    doc.writeParagraph(u"Trave di prova"_s);
    doc.writeParagraph({});
    doc.writeParagraph(u"RISULTATI DI CALCOLO"_s);
    doc.setFontBold(false);
    doc.addTableRow(u"^1000|+^1500;"_s, u"Nodo|Rotazione"_s);
    doc.addTableRow(u"^1000|+>1500;"_s, u"1|0.00123"_s);
    doc.addTableRow(u"^1000|+>1500;"_s, u"2|-0.00456"_s);
    doc.writeParagraph(u"Fine tabella"_s);
    doc.endDocument();

    const QString pdf = writePdf(doc, dir);
    const QStringList pages = pdfPages(pdf);
    ASSERT_EQ(pages.size(), 1);
    const QStringList expected{u"Trave di prova"_s, u"RISULTATI DI CALCOLO"_s, u"Nodo"_s,
                               u"Rotazione"_s, u"1"_s, u"0.00123"_s, u"2"_s, u"-0.00456"_s,
                               u"Fine tabella"_s};
    EXPECT_FALSE(positionsInOrder(pages[0], expected).contains(-1)) << pages[0].toStdString();

    // The empty paragraph is a line of its own; the cells of a row share it.
    const QList<PdfPage> words = pdfWords(pdf);
    const PdfWord *title = findWord(words[0], u"Trave"_s);
    const PdfWord *heading = findWord(words[0], u"RISULTATI"_s);
    ASSERT_TRUE(title && heading);
    EXPECT_NEAR(heading->box.top() - title->box.top(), 2 * 240 / 20.0, 0.5);
    EXPECT_NEAR(title->box.left(), 1000 / 20.0, 0.5);
    const PdfWord *node = findWord(words[0], u"Nodo"_s);
    const PdfWord *rotation = findWord(words[0], u"Rotazione"_s);
    ASSERT_TRUE(node && rotation);
    EXPECT_NEAR(node->box.center().y(), rotation->box.center().y(), 0.5);
}

struct AlignCase
{
    const char16_t *mark;
    Qt::Alignment alignment;
};

class TableAlignment : public ::testing::TestWithParam<AlignCase> {};

TEST_P(TableAlignment, PlacesTheTextInsideItsCellAsTheFormatSays)
{
    // One cell 3000 twips wide from x = 2000, its text kept 60 twips off the
    // edges.
    QTemporaryDir dir;
    PrintDocument doc;
    doc.startDocument();
    doc.setLeftMargin(2000);
    doc.addTableRow(QString::fromUtf16(GetParam().mark) + u"3000;"_s, u"12345"_s);
    doc.endDocument();

    const QList<PdfPage> pages = pdfWords(writePdf(doc, dir));
    ASSERT_EQ(pages.size(), 1);
    const PdfWord *w = findWord(pages[0], u"12345"_s);
    ASSERT_TRUE(w);
    const Qt::Alignment a = GetParam().alignment;
    if (a & Qt::AlignLeft)
        EXPECT_NEAR(w->box.left(), 2060 / 20.0, 1.0);
    else if (a & Qt::AlignRight)
        EXPECT_NEAR(w->box.right(), 4940 / 20.0, 1.0);
    else
        EXPECT_NEAR(w->box.center().x(), 3500 / 20.0, 1.0);
}

INSTANTIATE_TEST_SUITE_P(Marks, TableAlignment, ::testing::Values(
    AlignCase{u"<", Qt::AlignLeft}, AlignCase{u">", Qt::AlignRight},
    AlignCase{u"^", Qt::AlignHCenter}, AlignCase{u"", Qt::AlignLeft},
    AlignCase{u"+>", Qt::AlignRight}));

bool darkAt(const QImage &image, QPoint px)
{
    // Lines are thin and smoothed: look at the pixel and its neighbours.
    for (int dx = -1; dx <= 1; ++dx) {
        if (qGray(image.pixel(px + QPoint(dx, 0))) < 160)
            return true;
    }
    return false;
}

TEST(PrintDocumentPdf, DrawsRulesPicturesAndFramesWhereTheyWereAskedFor)
{
    QTemporaryDir dir;
    PrintDocument doc;
    doc.startDocument();
    doc.setLeftMargin(1000);
    doc.setCurrentY(3000);
    doc.addTableRow(u"<2000|+<2000;"_s, u"|"_s);
    QImage red(10, 10, QImage::Format_RGB32);
    red.fill(Qt::red);
    doc.setPictureRect(QRect(QPoint(6000, 8000), QPoint(2000, 6000)));
    doc.drawPicture(red);
    const QRect corners = doc.pictureRect();
    doc.drawRectangle(corners.adjusted(-100, -100, 100, 100));
    doc.endDocument();

    EXPECT_EQ(corners.left(), 2000);
    EXPECT_EQ(corners.top(), 6000);
    EXPECT_EQ(corners.right(), 6000);
    EXPECT_EQ(corners.bottom(), 8000);

    // 144 dpi: 10 twips to the pixel.
    const QImage page = pdfPageImage(writePdf(doc, dir), 1, 144);
    ASSERT_FALSE(page.isNull());
    auto at = [](int x, int y) { return QPoint(x / 10, y / 10); };
    EXPECT_TRUE(darkAt(page, at(3000, 3150))) << "rule of the \"+\" column";
    EXPECT_FALSE(darkAt(page, at(1000, 3150))) << "no rule before the first column";
    const QColor inside = page.pixelColor(at(4000, 7000));
    EXPECT_TRUE(inside.red() > 230 && inside.green() < 30 && inside.blue() < 30) << inside.name().toStdString();
    const QColor above = page.pixelColor(at(4000, 5850));
    EXPECT_TRUE(above.red() > 230 && above.green() > 230 && above.blue() > 230) << above.name().toStdString();
    EXPECT_TRUE(darkAt(page, at(1900, 7000))) << "left side of the frame";
    EXPECT_TRUE(darkAt(page, at(6100, 7000))) << "right side of the frame";
}

TEST(PrintDocumentPdf, BreaksPagesBeforeTheBottomMarginAndNumbersEveryPage)
{
    QTemporaryDir dir;
    PrintDocument doc;
    installPageNumbers(doc);
    composeLong(doc, 120, 80);
    ASSERT_GT(doc.pageCount(), 2);

    const QList<PdfPage> pages = pdfWords(writePdf(doc, dir));
    ASSERT_EQ(pages.size(), doc.pageCount());
    const double bottom = doc.bottomLimit() / 20.0;
    QStringList lines; // "Riga n" and "Fila n" in the order they are met
    for (int i = 0; i < pages.size(); ++i) {
        const PdfPage &page = pages[i];
        const PdfWord *label = findWord(page, u"Pagina"_s);
        ASSERT_TRUE(label) << "page " << i + 1;
        EXPECT_NEAR(label->box.left(), 9500 / 20.0, 0.5);
        EXPECT_LT(label->box.top(), 800 / 20.0);
        bool numbered = false;
        double firstContent = 1e9;
        for (qsizetype k = 0; k < page.words.size(); ++k) {
            const PdfWord &w = page.words[k];
            EXPECT_LE(w.box.bottom(), bottom + 0.5) << w.text.toStdString() << " on page " << i + 1;
            // "Pagina n di N": the label and the three words after it.
            const auto fromLabel = &w - label;
            if (fromLabel >= 0 && fromLabel <= 3) {
                if (fromLabel == 1)
                    numbered = numbered || w.text == QString::number(i + 1);
                if (fromLabel == 3)
                    EXPECT_EQ(w.text, QString::number(pages.size())) << "page " << i + 1;
                continue;
            }
            firstContent = std::min(firstContent, w.box.top());
            if ((w.text == u"Riga" || w.text == u"Fila") && k + 1 < page.words.size())
                lines << w.text + u' ' + page.words[k + 1].text;
        }
        EXPECT_TRUE(numbered) << "page " << i + 1;
        EXPECT_GE(firstContent, doc.topMargin() / 20.0 - 0.5) << "page " << i + 1;
    }
    QStringList expected;
    for (int i = 1; i <= 120; ++i)
        expected << u"Riga %1"_s.arg(i);
    for (int i = 1; i <= 80; ++i)
        expected << u"Fila %1"_s.arg(i);
    EXPECT_EQ(lines, expected);
}

TEST(PrintDocumentPdf, WritingToAFolderThatDoesNotExistFailsWithTheReason)
{
    QTemporaryDir dir;
    PrintDocument doc;
    composeLong(doc, 3, 3);
    const QString path = dir.filePath(u"nessuna/doc.pdf"_s);
    QString error;
    EXPECT_FALSE(doc.writePdf(path, &error));
    EXPECT_TRUE(error.contains(path)) << error.toStdString();
    EXPECT_FALSE(QFile::exists(path));
}

TEST(PrintDocumentEvents, RaisesPageEventsInOrderAndAgainWhenLaidOutAnew)
{
    PrintDocument doc;
    QStringList log;
    QObject::connect(&doc, &PrintDocument::pageStarted, [&](int n) {
        log << u"start %1/%2"_s.arg(n).arg(doc.pageNumber());
    });
    QObject::connect(&doc, &PrintDocument::pageEnded, [&](int n) { log << u"end %1"_s.arg(n); });
    QObject::connect(&doc, &PrintDocument::documentComplete, [&] { log << u"complete"_s; });

    doc.startDocument();
    doc.writeParagraph(u"uno"_s);
    doc.newPage();
    doc.writeParagraph(u"due"_s);
    doc.newPage();
    doc.endDocument();
    const QStringList expected{u"start 1/1"_s, u"end 1"_s, u"start 2/2"_s, u"end 2"_s,
                               u"start 3/3"_s, u"end 3"_s, u"complete"_s};
    EXPECT_EQ(log, expected);
    EXPECT_TRUE(doc.isComplete());

    log.clear();
    doc.setPageLayout(QPageLayout(QPageSize(QPageSize::A5), QPageLayout::Landscape, QMarginsF(10, 10, 10, 10)));
    EXPECT_EQ(log, expected);
    EXPECT_EQ(doc.pageCount(), 3);
}

struct LayoutCase
{
    const char *name;
    QPageSize::PageSizeId size;
    QPageLayout::Orientation orientation;
    double margin; // mm
};

class Relayout : public ::testing::TestWithParam<LayoutCase>
{
protected:
    QPageLayout layout() const
    {
        const LayoutCase &c = GetParam();
        return QPageLayout(QPageSize(c.size), c.orientation,
                           QMarginsF(c.margin, c.margin, c.margin, c.margin), QPageLayout::Millimeter);
    }
};

TEST_P(Relayout, GivesTheSameDocumentAsBuildingItOnTheNewPaper)
{
    QTemporaryDir dir;
    PrintDocument changed;
    installPageNumbers(changed);
    composeLong(changed, 90, 70);
    const int before = changed.pageCount();
    changed.setPageLayout(layout());

    PrintDocument fresh;
    installPageNumbers(fresh);
    fresh.setPageLayout(layout());
    composeLong(fresh, 90, 70);

    EXPECT_NE(changed.pageCount(), before);
    EXPECT_EQ(changed.pageCount(), fresh.pageCount());
    EXPECT_TRUE(changed.isComplete());
    EXPECT_EQ(changed.html(), fresh.html());
    const QStringList pages = pdfPages(writePdf(changed, dir, u"changed.pdf"_s));
    EXPECT_EQ(pages, pdfPages(writePdf(fresh, dir, u"fresh.pdf"_s)));
    ASSERT_EQ(pages.size(), changed.pageCount());
    for (int i = 0; i < pages.size(); ++i)
        EXPECT_TRUE(pages[i].contains(u"Pagina %1"_s.arg(i + 1))) << "page " << i + 1;
}

INSTANTIATE_TEST_SUITE_P(Papers, Relayout, ::testing::Values(
    LayoutCase{"A5Landscape", QPageSize::A5, QPageLayout::Landscape, 15},
    LayoutCase{"A4Landscape", QPageSize::A4, QPageLayout::Landscape, 15},
    LayoutCase{"WideMargins", QPageSize::A4, QPageLayout::Portrait, 50}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(Relayout, AskedForWhileAPageEndsWaitsForTheEndOfTheDocument)
{
    const QPageLayout a5(QPageSize(QPageSize::A5), QPageLayout::Portrait, QMarginsF(15, 15, 15, 15),
                         QPageLayout::Millimeter);
    PrintDocument changed;
    installPageNumbers(changed);
    bool asked = false;
    QObject::connect(&changed, &PrintDocument::pageEnded, [&](int page) {
        if (page == 2 && !asked) {
            asked = true;
            changed.setPageLayout(a5);
        }
    });
    composeLong(changed, 90, 70);

    PrintDocument fresh;
    installPageNumbers(fresh);
    fresh.setPageLayout(a5);
    composeLong(fresh, 90, 70);

    EXPECT_TRUE(asked);
    EXPECT_EQ(changed.pageCount(), fresh.pageCount());
    EXPECT_EQ(changed.html(), fresh.html());
    QTemporaryDir dir;
    EXPECT_EQ(pdfPages(writePdf(changed, dir, u"changed.pdf"_s)),
              pdfPages(writePdf(fresh, dir, u"fresh.pdf"_s)));
}

} // namespace
