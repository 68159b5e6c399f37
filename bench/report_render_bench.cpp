// Speed of the print document at the size of a 160-span results report:
// about 1000 table rows of 7 cells and 20 paragraphs.
//   - building it and writing its HTML export (aim: 200 ms at most);
//   - rendering every page to PDF (aim: 1 s at most);
//   - painting one page for the preview at page width.
#include "report/PageNumbers.h"
#include "report/PrintDocument.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

using namespace Qt::StringLiterals;
using namespace velbo;

namespace {

void composeResults(PrintDocument &doc)
{
    const QString heading = u"^1000|+^1000|+^1600|+^1500|+^1500|+^1500|+^1800;"_s;
    const QString data = u"<1000|+>1450|+>1450|+>1450|+>1450|+>1500|+>1500;"_s;
    doc.startDocument();
    doc.setFontSize(10);
    doc.setFontName(u"Courier New"_s);
    doc.setLeftMargin(1000);
    doc.setFontBold(true);
    doc.writeParagraph(u"Trave continua a 160 campate"_s);
    doc.writeParagraph({});
    doc.writeParagraph(u"RISULTATI DI CALCOLO"_s);
    doc.setFontBold(false);
    doc.setFontSize(8);
    for (int i = 0; i < 14; ++i)
        doc.writeParagraph(u"Ipotesi di calcolo %1: E = 25000 N/mm²"_s.arg(i + 1));
    doc.setFontName(u"Times New Roman"_s);
    doc.addTableRow(heading, u"Campata|Luce|Base|Altezza|Ala|Spessore|Inerzia"_s);
    doc.setFontSize(10);
    for (int row = 0; row < 1000; ++row) {
        doc.addTableRow(data, u"%1|%2|%3|%4|%5|%6|%7"_s.arg(row % 160 + 1)
                                  .arg(row * 0.25, 0, 'f', 2).arg(-row * 1.5, 0, 'f', 2)
                                  .arg(row * 3.125, 0, 'f', 2).arg(row * 0.5, 0, 'f', 2)
                                  .arg(-row * 2.0, 0, 'f', 2).arg(row * 4.0, 0, 'f', 2));
    }
    doc.endDocument();
}

void BM_ComposeAndExportHtml(benchmark::State &state)
{
    QTemporaryDir dir;
    PrintDocument doc;
    installPageNumbers(doc);
    doc.setExportFile(dir.filePath(u"Doc.htm"_s));
    for (auto _ : state) {
        composeResults(doc);
        if (!doc.exportError().isEmpty())
            state.SkipWithError("the export could not be written");
    }
    state.counters["pages"] = doc.pageCount();
}
BENCHMARK(BM_ComposeAndExportHtml)->Unit(benchmark::kMillisecond);

void BM_RenderAllPagesToPdf(benchmark::State &state)
{
    QTemporaryDir dir;
    PrintDocument doc;
    installPageNumbers(doc);
    composeResults(doc);
    const QString pdf = dir.filePath(u"doc.pdf"_s);
    for (auto _ : state) {
        if (!doc.writePdf(pdf))
            state.SkipWithError("the PDF could not be written");
    }
    state.counters["pages"] = doc.pageCount();
}
BENCHMARK(BM_RenderAllPagesToPdf)->Unit(benchmark::kMillisecond);

void BM_PaintOnePageForThePreview(benchmark::State &state)
{
    PrintDocument doc;
    installPageNumbers(doc);
    composeResults(doc);
    const QSize sheet = doc.pageSizeTwips();
    // Page width on a screen about 1200 pixels wide.
    QImage screen(1180, 1180 * sheet.height() / sheet.width(), QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        screen.fill(Qt::white);
        QPainter painter(&screen);
        doc.paintPage(painter, 2, QRectF(screen.rect()));
    }
}
BENCHMARK(BM_PaintOnePageForThePreview)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
