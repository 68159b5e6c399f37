// The diagram report: the two pictures of a real beam composed into a print
// document, rendered to PDF and read back as text and as a page image.
#include "ReportFiles.h"
#include "SheetBeams.h"

#include "calc/Design.h"
#include "calc/Solver.h"
#include "report/DiagramGeometry.h"
#include "report/DiagramReport.h"
#include "report/DiagramWindow.h"
#include "report/PageNumbers.h"
#include "report/PrintDocument.h"

#include <QJsonArray>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace velbo;
using namespace velbo::test;

namespace {

UserPicture picture(const BeamDiagram &diagram)
{
    UserPicture p(DiagramWindow::pictureSize());
    drawDiagram(p, diagram, Qt::black);
    return p;
}

bool reddish(QRgb c) { return qRed(c) > 200 && qGreen(c) < 120 && qBlue(c) < 120; }
bool dark(QRgb c) { return qGray(c) < 100; }

// The top edge of the moment picture's frame on a page at 144 dpi: the first
// row dark across most of the picture's width; the page height when none.
int frameTop(const QImage &page)
{
    for (int y = 0; y < page.height(); ++y) {
        int run = 0;
        for (int x = 100; x < std::min(1100, page.width()); ++x)
            if ((run = dark(page.pixel(x, y)) ? run + 1 : 0) > 900)
                return y;
    }
    return page.height();
}

TEST(DiagramReport, PutsBothPicturesInTheirFramesUnderTheirCaptions)
{
    const BeamModel b = beam({5, 6, 4}, {10, 12, 8}, {0, 15, 0, 0}, u"Trave 2 - solaio"_s);
    PrintDocument doc;
    installPageNumbers(doc);
    ASSERT_TRUE(composeDiagramReport(doc, b.title, picture(momentDiagram(b)), picture(shearDiagram(b))));
    EXPECT_EQ(doc.pageCount(), 1);
    EXPECT_EQ(doc.setting(), 1);
    QTemporaryDir dir;
    const QString pdf = dir.filePath(u"diagrams.pdf"_s);
    ASSERT_TRUE(doc.writePdf(pdf));

    const QStringList pages = pdfPages(pdf);
    ASSERT_EQ(pages.size(), 1);
    QStringList lines;
    for (const QString &line : pages[0].split(u'\n'))
        if (!line.trimmed().isEmpty())
            lines << line.simplified();
    EXPECT_EQ(lines, (QStringList{u"Pagina 1 di 1"_s, b.title,
                                  u"GRAFICIZZAZIONE DEL MOMENTO E TAGLIO RELATIVI AI RISULTATI DI CALCOLO"_s,
                                  u"Diagramma del Momento"_s, u"Diagramma del Taglio"_s}));

    // At 144 dpi a pixel is 10 twips.
    const QImage page = pdfPageImage(pdf, 1, 144).convertToFormat(QImage::Format_RGB32);
    ASSERT_FALSE(page.isNull());
    const QRect pictures[] = {QRect(QPoint(100, 200), QPoint(1100, 600)),
                              QRect(QPoint(100, 700), QPoint(1100, 1100))};
    int inside[2] = {0, 0};
    int outside = 0;
    for (int y = 0; y < page.height(); ++y) {
        for (int x = 0; x < page.width(); ++x) {
            if (!reddish(page.pixel(x, y)))
                continue;
            if (pictures[0].contains(x, y))
                ++inside[0];
            else if (pictures[1].contains(x, y))
                ++inside[1];
            else
                ++outside;
        }
    }
    EXPECT_GT(inside[0], 500);
    EXPECT_GT(inside[1], 500);
    EXPECT_EQ(outside, 0);
    for (const QRect &p : pictures) {
        const int middle = p.center().y();
        // The frame stands 100 twips (10 pixels) outside the picture on every
        // side, leaving the picture's white edge free.
        EXPECT_TRUE(dark(page.pixel(p.left() - 10, middle)));
        EXPECT_TRUE(dark(page.pixel(p.right() + 10, middle)));
        EXPECT_TRUE(dark(page.pixel(p.center().x() + 7, p.top() - 10)));
        EXPECT_TRUE(dark(page.pixel(p.center().x() + 7, p.bottom() + 10)));
        EXPECT_FALSE(dark(page.pixel(p.left() - 4, middle)));
        EXPECT_FALSE(dark(page.pixel(p.left() + 3, middle)));
    }
}

// The warnings of the calculation stand in dark red under the heading; the
// pictures move down below them, or onto a page of their own when there are
// too many to leave room.
TEST(DiagramReport, WarningsStandUnderTheHeadingAboveThePictures)
{
    const BeamModel b = beam({5, 0, 4}, {10, 12, 8}, {}, u"Trave 6"_s);
    const QStringList warnings = solve(b).warnings;
    ASSERT_EQ(warnings, (QStringList{u"Campata 2: luce nulla"_s}));
    QTemporaryDir dir;
    const UserPicture moment = picture(momentDiagram(b)), shear = picture(shearDiagram(b));

    PrintDocument doc;
    installPageNumbers(doc);
    ASSERT_TRUE(composeDiagramReport(doc, b.title, moment, shear, warnings));
    const QString pdf = dir.filePath(u"avvisi.pdf"_s);
    ASSERT_TRUE(doc.writePdf(pdf));
    const QStringList pages = pdfPages(pdf);
    ASSERT_EQ(pages.size(), 1);
    QStringList lines;
    for (const QString &line : pages[0].split(u'\n'))
        if (!line.trimmed().isEmpty())
            lines << line.simplified();
    EXPECT_EQ(lines, (QStringList{u"Pagina 1 di 1"_s, b.title,
                                  u"GRAFICIZZAZIONE DEL MOMENTO E TAGLIO RELATIVI AI RISULTATI DI CALCOLO"_s,
                                  warnings[0], u"Diagramma del Momento"_s, u"Diagramma del Taglio"_s}));

    // The pictures move down by the room the warning takes, and its dark red
    // stands above them.
    PrintDocument plain;
    ASSERT_TRUE(composeDiagramReport(plain, b.title, moment, shear, {}));
    const QString plainPdf = dir.filePath(u"senza.pdf"_s);
    ASSERT_TRUE(plain.writePdf(plainPdf));
    const QImage page = pdfPageImage(pdf, 1, 144).convertToFormat(QImage::Format_RGB32);
    const QImage plainPage = pdfPageImage(plainPdf, 1, 144).convertToFormat(QImage::Format_RGB32);
    ASSERT_FALSE(page.isNull());
    ASSERT_FALSE(plainPage.isNull());
    const int frame = frameTop(page), plainFrame = frameTop(plainPage);
    EXPECT_NEAR(plainFrame, 190, 2); // 2000 twips less the frame's 100, at 10 twips a pixel
    EXPECT_GT(frame, plainFrame + 20);
    EXPECT_LT(frame, plainFrame + 100);
    int warningPixels = 0;
    for (int y = 0; y < frame; ++y)
        for (int x = 0; x < page.width(); ++x)
            if (const QRgb c = page.pixel(x, y); qRed(c) > 120 && qGreen(c) < 60 && qBlue(c) < 60)
                ++warningPixels;
    EXPECT_GT(warningPixels, 50);

    // Many warnings leave no room under them: the pictures start a page.
    QStringList many;
    for (int i = 1; i <= 30; ++i)
        many << u"Campata %1: luce nulla"_s.arg(i);
    ASSERT_TRUE(composeDiagramReport(doc, b.title, moment, shear, many));
    EXPECT_EQ(doc.pageCount(), 2);
    const QString longer = dir.filePath(u"molti.pdf"_s);
    ASSERT_TRUE(doc.writePdf(longer));
    const QStringList two = pdfPages(longer);
    ASSERT_EQ(two.size(), 2);
    EXPECT_TRUE(two[0].contains(u"Campata 30: luce nulla"_s));
    EXPECT_FALSE(two[0].contains(u"Diagramma del Momento"_s));
    EXPECT_TRUE(two[1].contains(u"Diagramma del Momento"_s));
    EXPECT_TRUE(two[1].contains(u"Diagramma del Taglio"_s));
}

// On paper the diagrams are lines and real text, not images: the PDF holds
// no image and its text has the diagrams' labels.  The HTML export still
// shows them as images, the very pixels the diagram window draws, even when
// the pictures were drawn as lines alone.
TEST(DiagramReport, PrintsTheDiagramsAsLinesAndExportsThemAsTheirPictures)
{
    const BeamModel b = beam({5, 6, 4}, {10, 12, 8}, {0, 15, 0, 0}, u"Trave 3"_s);
    const BeamResults results = solve(b);
    const DesignResults values = design(b, results);
    const BeamDiagram diagrams[] = {momentDiagram(b, results, values), shearDiagram(b, results, values),
                                    deflectionDiagram(b, results, values, QLocale::c())};
    QList<UserPicture> lines, pixels;
    for (const BeamDiagram &d : diagrams) {
        UserPicture drawing(DiagramWindow::pictureSize(), Qt::white, UserPicture::Pixels::None);
        drawDiagram(drawing, d, Qt::black);
        lines.append(drawing);
        pixels.append(picture(d));
    }
    ASSERT_FALSE(diagrams[2].markTexts.isEmpty());

    QTemporaryDir dir;
    PrintDocument doc;
    installPageNumbers(doc);
    doc.setExportFile(dir.filePath(u"Doc.htm"_s));
    ASSERT_TRUE(composeDiagramReport(doc, b.title, lines[0], lines[1], {}, &lines[2]));
    const QString pdf = dir.filePath(u"diagrammi.pdf"_s);
    ASSERT_TRUE(doc.writePdf(pdf));

    bool listed = false;
    const QStringList images = QString::fromUtf8(runTool(u"pdfimages"_s, {u"-list"_s, pdf}, &listed))
                                   .split(u'\n', Qt::SkipEmptyParts);
    ASSERT_TRUE(listed);
    EXPECT_EQ(images.size(), 2) << images.join(u'\n').toStdString(); // the list's two heading lines
    const QString text = pdfPages(pdf).join(u'\n');
    for (const QString &label : diagrams[2].markTexts)
        EXPECT_TRUE(text.contains(label)) << label.toStdString();
    EXPECT_TRUE(text.contains(u"inviluppo SLU (max, min)"_s));

    QList<QImage> exported;
    const QString prefix = u"data:image/png;base64,"_s;
    for (const QJsonValue &block : htmlStructure(doc.exportFile())[u"blocks"].toArray())
        if (block[u"kind"].toString() == u"img"_s)
            exported.append(QImage::fromData(
                QByteArray::fromBase64(block[u"src"].toString().mid(prefix.size()).toLatin1()), "PNG"));
    ASSERT_EQ(exported.size(), 3);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(exported[i].convertToFormat(QImage::Format_RGB32),
                  pixels[i].image().convertToFormat(QImage::Format_RGB32))
            << "picture " << i + 1;
}

} // namespace
