#include "editor/SheetAssembly.h"

#include "app/StepRunner.h"
#include "calc/InputSheet.h"
#include "editor/BeamRecords.h"
#include "editor/PartialFactorFields.h"
#include "store/RecordSet.h"

namespace velbo {

void assembleSheet(InputSheet &sheet, BeamRecords &records, const SheetTexts &texts)
{
    sheet.reset();
    sheet.setTitle(texts.title);
    sheet.setSpanCountText(texts.spanCount);
    sheet.setModulusText(texts.modulus);
    sheet.setUnitSystemText(texts.unitSystem);
    sheet.setFactorTexts(texts.factors);

    RecordSet &spans = records.spans();
    RecordSet &supports = records.supports();
    records.atomically([&](StepRunner &step) {
        step([&] { records.requerySpans(); });
        int position = 0;
        while (!spans.eof()) {
            QStringList cells;
            step([&] {
                for (const char16_t *f : kSheetSpanFields)
                    cells << spans.field(QStringView(f));
                sheet.grid1().appendRow(cells.join(u'\t'));
            });
            ++position;
            step([&] {
                spans.edit();
                spans.setValue(u"CampataN", position);
                spans.update();
            });
            if (!step([&] { spans.moveNext(); }))
                break;
        }
    });

    StepRunner step;
    step([&] { records.requerySupports(); });
    while (!supports.eof()) {
        step([&] {
            sheet.grid2().appendRow(supports.field(u"NumAppoggio") + u'\t' + supports.field(u"Momento"));
        });
        if (!step([&] { supports.moveNext(); }))
            break;
    }
    step([&] { spans.moveLast(); });
    step([&] { records.requerySpans(); });
    step([&] { records.requerySupports(); });
}

void copyStoredBeam(InputSheet &sheet, const RecordSet &beam, RecordSet &spans, RecordSet &supports)
{
    sheet.reset();
    sheet.setTitle(beam.field(u"Descrizione"));
    sheet.setSpanCountText(QString::number(spans.recordCount()));
    sheet.setModulusText(beam.field(u"ModElast"));
    sheet.setUnitSystemText(beam.field(u"SistemaMis"));
    sheet.setFactorTexts(partialfactors::read(beam));
    for (; !spans.eof(); spans.moveNext()) {
        QStringList row;
        for (const char16_t *field : kSheetSpanFields)
            row << spans.field(QStringView(field));
        sheet.grid1().appendRow(row);
    }
    for (; !supports.eof(); supports.moveNext())
        sheet.grid2().appendRow(QStringList{supports.field(u"NumAppoggio"), supports.field(u"Momento")});
}

} // namespace velbo
