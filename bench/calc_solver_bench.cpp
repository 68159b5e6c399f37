// Speed of the calculation without windows: solving beams of growing length,
// reading a beam back from the input sheet, filling the results listing.
#include "calc/InputSheet.h"
#include "calc/ResultsListing.h"
#include "calc/Solver.h"

#include <benchmark/benchmark.h>

using namespace velbo;

namespace {

// Spans of mixed lengths, sections and loads, with moments at both ends.
BeamModel mixedBeam(int spans)
{
    BeamModel m;
    m.spanCount = spans;
    m.unitSystem = UnitSystem::International;
    m.modulus = 25000;
    m.spans.reserve(spans);
    for (int i = 0; i < spans; ++i) {
        const bool tee = i % 3 == 1;
        m.spans.append(SpanEntry{double(i + 1), 4.0 + (i % 7) * 0.375, 30, 50.0 + (i % 4) * 5,
                                 tee ? 20.0 : 0.0, tee ? 10.0 : 0.0, 8.0 + (i % 5) * 1.5});
    }
    m.supportMoments = QList<double>(spans + 1, 0.0);
    m.supportMoments.front() = 3;
    m.supportMoments.back() = -2;
    return m;
}

void Solve(benchmark::State &state)
{
    const BeamModel beam = mixedBeam(int(state.range(0)));
    for (auto _ : state) {
        BeamResults results = solve(beam);
        benchmark::DoNotOptimize(results);
    }
    state.SetComplexityN(state.range(0));
}
BENCHMARK(Solve)->Arg(160)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond)->Complexity();

// Solving again into the results of the last solution, as the diagrams do:
// no fresh memory, so no page faults for the kernel to serve.
void SolveAgain(benchmark::State &state)
{
    const BeamModel beam = mixedBeam(int(state.range(0)));
    BeamResults results = solve(beam);
    for (auto _ : state) {
        solve(beam, results);
        benchmark::DoNotOptimize(results);
    }
    state.SetComplexityN(state.range(0));
}
BENCHMARK(SolveAgain)->Arg(160)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond)->Complexity();

void ReadBackSheet(benchmark::State &state)
{
    const int n = int(state.range(0));
    InputSheet sheet;
    sheet.setSpanCountText(QString::number(n));
    sheet.setModulusText(QStringLiteral("25000"));
    sheet.setUnitSystemText(QStringLiteral("2"));
    for (int i = 0; i < n; ++i)
        sheet.grid1().appendRow(QStringLiteral("%1\t5,25\t30\t50\t20\t10\t12,5").arg(i + 1));
    for (int k = 0; k <= n; ++k)
        sheet.grid2().appendRow(QStringLiteral("%1\t0").arg(k + 1));
    const QLocale italian(QLocale::Italian, QLocale::Italy);
    for (auto _ : state) {
        BeamModel beam = sheet.readBack(italian);
        benchmark::DoNotOptimize(beam);
    }
}
BENCHMARK(ReadBackSheet)->Arg(160)->Unit(benchmark::kMicrosecond);

void FillListing(benchmark::State &state)
{
    const BeamModel beam = mixedBeam(int(state.range(0)));
    const BeamResults results = solve(beam);
    const QLocale italian(QLocale::Italian, QLocale::Italy);
    ResultsListing listing;
    for (auto _ : state) {
        listing.fill(beam, results, italian);
        benchmark::DoNotOptimize(listing);
    }
}
BENCHMARK(FillListing)->Arg(160)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
