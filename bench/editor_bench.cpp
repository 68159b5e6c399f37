// Speed of the beam editor on a stored beam of 160 spans, the file on disk:
//   - opening the beam: the two lists queried, the grids laid out, the sketch
//     drawn with every span's and support's coordinates stored, the window
//     painted (aim: 50 ms at most);
//   - adding a span: the span and its support stored, the check, the sketch
//     (aim: 50 ms at most);
//   - one unit switch, loads, moments and modulus converted and stored in one
//     transaction (aim: 30 ms at most).
#include "editor_seed.h"

#include "editor/BeamEditor.h"
#include "store/RecordSet.h"

#include <QApplication>
#include <QRadioButton>
#include <benchmark/benchmark.h>

using namespace velbo;
using namespace velbo::bench;

namespace {

void BM_OpenBeam(benchmark::State &state)
{
    StoredBeam beam;
    for (auto _ : state)
        beam.open();
    if (beam.editor().Text10() != QString::number(StoredBeam::Spans)
        || beam.editor().List2().size() != StoredBeam::Spans + 1)
        state.SkipWithError("the beam was not opened whole");
}
BENCHMARK(BM_OpenBeam)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_AddSpan(benchmark::State &state)
{
    StoredBeam beam;
    beam.open();
    BeamEditor &editor = beam.editor();
    for (auto _ : state) {
        editor.addSpan();
        QApplication::processEvents();

        state.PauseTiming();
        const bool added = beam.storedSpans() == StoredBeam::Spans + 1
                           && beam.storedSupports() == StoredBeam::Spans + 2;
        // The new span and its support are the last records: taking them
        // away leaves the beam as it was.
        editor.Data1().setAbsolutePosition(StoredBeam::Spans);
        editor.Data1().deleteCurrent();
        editor.Data2().setAbsolutePosition(StoredBeam::Spans + 1);
        editor.Data2().deleteCurrent();
        editor.Data1().requery();
        editor.Data2().requery();
        state.ResumeTiming();
        if (!added) {
            state.SkipWithError("no span and support were added");
            break;
        }
    }
}
BENCHMARK(BM_AddSpan)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_UnitSwitch(benchmark::State &state)
{
    StoredBeam beam;
    beam.open();
    BeamEditor &editor = beam.editor();
    auto *international = editor.findChild<QRadioButton *>(QStringLiteral("Option1"));
    auto *technical = editor.findChild<QRadioButton *>(QStringLiteral("Option2"));
    for (auto _ : state) {
        const bool toTechnical = international->isChecked();
        (toTechnical ? technical : international)->click();
        QApplication::processEvents();
        if (editor.Text8() != (toTechnical ? QStringLiteral("1") : QStringLiteral("2"))) {
            state.SkipWithError("the unit system did not switch");
            break;
        }
    }
}
BENCHMARK(BM_UnitSwitch)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
