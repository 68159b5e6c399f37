// Speed of the report of a whole site: 50 beams of 10 spans each (G1, G2
// and Q on every span), composed with their design values and diagrams and
// written to PDF (aim: 2 s at most), and composed alone.  Then the same
// from a stored site by velbo-calc, as a whole process: its start, fonts
// found and measured from cold, the file opened and checked, every beam
// read and calculated, the PDF written.
#include "report/PageNumbers.h"
#include "report/PrintDocument.h"
#include "report/SiteReport.h"
#include "store/Database.h"
#include "StoredSite.h"

#include <QDir>
#include <QGuiApplication>
#include <QProcess>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

using namespace Qt::StringLiterals;
using namespace velbo;

namespace {

QList<SiteBeam> siteOf(int beams, int spans)
{
    QList<SiteBeam> site;
    for (int b = 0; b < beams; ++b) {
        BeamModel m;
        m.title = u"Trave %1"_s.arg(b + 1);
        m.unitSystem = UnitSystem::International;
        m.modulus = 25000;
        m.spanCount = spans;
        for (int i = 0; i < spans; ++i)
            m.spans.append(SpanEntry{double(i + 1), 4.0 + (i + b) % 3, 30, 50, i % 2 ? 20.0 : 0.0, i % 2 ? 10.0 : 0.0,
                                     10.0 + i, 3, 5});
        m.supportMoments = QList<double>(spans + 1, 0.0);
        site.append(SiteBeam{b + 1, m});
    }
    return site;
}

void SiteReportPdf(benchmark::State &state)
{
    const QList<SiteBeam> site = siteOf(int(state.range(0)), 10);
    QTemporaryDir dir;
    const QString pdf = dir.filePath(u"cantiere.pdf"_s);
    int pages = 0;
    for (auto _ : state) {
        PrintDocument doc;
        installPageNumbers(doc);
        composeSiteReport(doc, u"Cantiere di prova"_s, site, QDate(2026, 12, 14));
        if (!doc.writePdf(pdf))
            state.SkipWithError("PDF not written");
        pages = doc.pageCount();
    }
    state.counters["pages"] = pages;
}
BENCHMARK(SiteReportPdf)->Arg(50)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void SiteReportCompose(benchmark::State &state)
{
    const QList<SiteBeam> site = siteOf(int(state.range(0)), 10);
    for (auto _ : state) {
        PrintDocument doc;
        installPageNumbers(doc);
        composeSiteReport(doc, u"Cantiere di prova"_s, site, QDate(2026, 12, 14));
        benchmark::DoNotOptimize(doc.pageCount());
    }
}
BENCHMARK(SiteReportCompose)->Arg(50)->Unit(benchmark::kMillisecond);

void VelboCalcSiteReportPdf(benchmark::State &state)
{
    QTemporaryDir dir;
    const QString file = QDir(dir.path()).filePath(u"Dati.db"_s);
    qint64 site = 0;
    {
        const auto db = Database::open(file);
        Transaction transaction(*db);
        site = addSite(*db, u"Cantiere di prova"_s, int(state.range(0)), 10);
        transaction.commit();
    }
    const QString pdf = dir.filePath(u"cantiere.pdf"_s);
    const QString program = QStringLiteral(VELBO_BIN_DIR "/velbo-calc");
    for (auto _ : state) {
        QProcess process;
        process.start(program, {u"--db"_s, file, u"--site"_s, QString::number(site), u"--pdf"_s, pdf});
        if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit
            || process.exitCode() != 0) {
            state.SkipWithError("velbo-calc failed");
            return;
        }
        benchmark::DoNotOptimize(process.readAllStandardOutput());
    }
}
BENCHMARK(VelboCalcSiteReportPdf)->Arg(50)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
