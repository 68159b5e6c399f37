#include "editor/UnitSwitch.h"

#include "app/Numbers.h"
#include "app/StepRunner.h"
#include "editor/BeamRecords.h"
#include "store/RecordSet.h"

namespace velbo::unitswitch {

namespace {

// Converts one numeric field of every record of the set: divided by 10 on
// the way to the technical system, multiplied by 10 on the way back.  The
// decimal result is stored, so that switching back gives the typed value.
void convertField(RecordSet &set, QStringView field, int target, StepRunner &step)
{
    while (!set.eof()) {
        if (!step([&] {
                const QString text = set.field(field);
                if (const auto v = parseMeasure(text)) {
                    set.edit();
                    set.setValue(field, decimalResult(target == 1 ? *v / 10 : *v * 10));
                    set.update();
                }
                set.moveNext();
            }))
            break;
    }
}

} // namespace

bool switchTo(int target, BeamRecords &records, RecordSet &beam, UnitState &state)
{
    if (leadingNumber(state.text8) == target)
        return true; // already there
    UnitState next = state;
    const bool ok = records.atomically([&](StepRunner &step) {
        step([&] { records.requerySpans(); });
        convertField(records.spans(), u"Carico", target, step);
        step([&] { records.requerySupports(); });
        convertField(records.supports(), u"Momento", target, step);
        const double e = readMeasure(state.text9);
        next.text9 = formatNumber(decimalResult(target == 1 ? e * 10 : e / 10));
        next.text8 = QString::number(target);
        step([&] {
            beam.edit();
            beam.setField(u"SistemaMis", next.text8);
            beam.setField(u"ModElast", next.text9);
            beam.update();
        });
    });
    if (ok)
        state = next;
    return ok;
}

} // namespace velbo::unitswitch
