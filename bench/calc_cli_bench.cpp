// velbo-calc as a whole process: start, read a 160-span beam, solve, print
// the results with their design values, envelopes and reinforcement as JSON
// or as the text listing, exit; and beside them the start alone
// (--version), which is what loading the program and its libraries costs.
// The program is the one built beside the benchmark, or the one named by
// VELBO_CALC, to compare two builds on the same machine.
#include "calc/ResultsJson.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

// With `design`, every span also carries G2 and Q and the beam its factors.
QByteArray beamJson(int spans, bool design)
{
    QByteArray json = "{\"title\": \"Trave lunga\", \"unitSystem\": 2, \"modulus\": 25000, \"spans\": [";
    for (int i = 0; i < spans; ++i) {
        json += i ? ", " : "";
        json += "{\"length\": " + velbo::shortestNumber(4.0 + (i % 7) * 0.375)
                + ", \"webWidth\": 30, \"totalHeight\": 50, \"flangeOverhang\": "
                + (i % 3 == 1 ? "20, \"flangeThickness\": 10" : "0, \"flangeThickness\": 0")
                + ", \"load\": " + velbo::shortestNumber(8.0 + (i % 5) * 1.5);
        if (design)
            json += ", \"loadG2\": " + velbo::shortestNumber(2.0 + (i % 3))
                    + ", \"loadQ\": " + velbo::shortestNumber(5.0 + (i % 6) * 2);
        json += '}';
    }
    json += "], \"supportMoments\": [3]";
    if (design)
        json += ", \"factors\": {\"G1\": [1.3, 1], \"G2\": [1.5, 0.8], \"Q\": [1.5, 0]}";
    json += "}\n";
    return json;
}

QString program()
{
    const QString other = qEnvironmentVariable("VELBO_CALC");
    return other.isEmpty() ? QStringLiteral(VELBO_BIN_DIR "/velbo-calc") : other;
}

// Runs velbo-calc with `args` (the beam file last, when there is one) until
// it exits, reading all it prints.
void runProcesses(benchmark::State &state, const QStringList &args)
{
    for (auto _ : state) {
        QProcess process;
        process.start(program(), args);
        if (!process.waitForFinished(10000) || process.exitStatus() != QProcess::NormalExit
            || process.exitCode() != 0) {
            state.SkipWithError("velbo-calc failed");
            return;
        }
        benchmark::DoNotOptimize(process.readAllStandardOutput());
    }
}

// `options` on a beam of state.range(0) spans.
void runVelboCalc(benchmark::State &state, bool design, const QStringList &options)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("beam.json"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(beamJson(int(state.range(0)), design)) < 0) {
        state.SkipWithError("cannot write the beam file");
        return;
    }
    file.close();
    runProcesses(state, options + QStringList{path});
}

// The start alone: the program, its libraries, its application object.
void VelboCalcVersion(benchmark::State &state) { runProcesses(state, {QStringLiteral("--version")}); }
BENCHMARK(VelboCalcVersion)->Unit(benchmark::kMillisecond)->UseRealTime();

// A beam with G1 only, as before G2 and Q were known.
void VelboCalcJson(benchmark::State &state) { runVelboCalc(state, false, {QStringLiteral("--json")}); }
BENCHMARK(VelboCalcJson)->Arg(160)->Unit(benchmark::kMillisecond)->UseRealTime();

// A beam with G1, G2, Q and its factors.
void VelboCalcJsonEnvelope(benchmark::State &state) { runVelboCalc(state, true, {QStringLiteral("--json")}); }
BENCHMARK(VelboCalcJsonEnvelope)->Arg(160)->Unit(benchmark::kMillisecond)->UseRealTime();

// The text listing of the same beam, under the locale the benchmark runs in.
void VelboCalcListing(benchmark::State &state) { runVelboCalc(state, true, {}); }
BENCHMARK(VelboCalcListing)->Arg(160)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
