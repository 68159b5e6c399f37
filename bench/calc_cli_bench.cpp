// velbo-calc as a whole process: start, read a 160-span beam, solve, print
// the results as JSON, exit.
#include "calc/BeamJson.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

QByteArray beamJson(int spans)
{
    QByteArray json = "{\"title\": \"Trave lunga\", \"unitSystem\": 2, \"modulus\": 25000, \"spans\": [";
    for (int i = 0; i < spans; ++i) {
        json += i ? ", " : "";
        json += "{\"length\": " + velbo::shortestNumber(4.0 + (i % 7) * 0.375)
                + ", \"webWidth\": 30, \"totalHeight\": 50, \"flangeOverhang\": "
                + (i % 3 == 1 ? "20, \"flangeThickness\": 10" : "0, \"flangeThickness\": 0")
                + ", \"load\": " + velbo::shortestNumber(8.0 + (i % 5) * 1.5) + "}";
    }
    json += "], \"supportMoments\": [3]}\n";
    return json;
}

void VelboCalcJson(benchmark::State &state)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("beam.json"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(beamJson(int(state.range(0)))) < 0) {
        state.SkipWithError("cannot write the beam file");
        return;
    }
    file.close();
    const QString program = QStringLiteral(VELBO_BIN_DIR "/velbo-calc");
    for (auto _ : state) {
        QProcess process;
        process.start(program, {QStringLiteral("--json"), path});
        if (!process.waitForFinished(10000) || process.exitCode() != 0) {
            state.SkipWithError("velbo-calc failed");
            return;
        }
        benchmark::DoNotOptimize(process.readAllStandardOutput());
    }
}
BENCHMARK(VelboCalcJson)->Arg(160)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
