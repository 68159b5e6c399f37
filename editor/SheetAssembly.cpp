#include "editor/SheetAssembly.h"

#include "app/StepRunner.h"
#include "calc/InputSheet.h"
#include "editor/BeamRecords.h"
#include "editor/EndFields.h"
#include "editor/PartialFactorFields.h"
#include "store/Database.h"
#include "store/RecordSet.h"
#include "store/RecordSource.h"
#include "store/Schema.h"
#include "store/SpanLoadLinks.h"

#include <QHash>

namespace velbo {

using namespace Qt::StringLiterals;

namespace {

void setEnds(InputSheet &sheet, const std::array<QStringList, 2> &ends)
{
    for (int end = 0; end < 2; ++end)
        for (int c = 0; c < InputSheet::EndColumns; ++c)
            sheet.ends().setText(end + 1, c, ends[size_t(end)].value(c));
}

} // namespace

void assembleSheet(InputSheet &sheet, BeamRecords &records, const SheetTexts &texts)
{
    sheet.reset();
    sheet.setTitle(texts.title);
    sheet.setSpanCountText(texts.spanCount);
    sheet.setModulusText(texts.modulus);
    sheet.setUnitSystemText(texts.unitSystem);
    sheet.setFactorTexts(texts.factors);
    setEnds(sheet, texts.ends);

    RecordSet &spans = records.spans();
    RecordSet &supports = records.supports();
    QList<qint64> spanKeys;
    records.atomically([&](StepRunner &step) {
        step([&] { records.requerySpans(); });
        int position = 0;
        while (!spans.eof()) {
            QStringList cells;
            step([&] {
                for (const char16_t *f : kSheetSpanFields)
                    cells << spans.field(QStringView(f));
                sheet.grid1().appendRow(cells.join(u'\t'));
                spanKeys << spans.field(u"ID").toLongLong();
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
        if (Database *db = spans.database())
            step([&] { spanloadlinks::followSpanNumbers(*db, records.beamId()); });
    });
    if (Database *db = spans.database()) {
        StepRunner()([&] {
            RecordSet loads;
            if (openBeamLoads(loads, *db, records.beamId()))
                copyLoads(sheet, loads, spanKeys);
        });
    }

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

void copyLoads(InputSheet &sheet, RecordSet &loads, const QList<qint64> &spanKeys)
{
    QHash<qint64, int> rowOf;
    for (qsizetype i = spanKeys.size(); i-- > 0;) // the first of two equal keys wins
        rowOf.insert(spanKeys[i], int(i) + 1);
    for (; !loads.eof(); loads.moveNext()) {
        const auto row = rowOf.constFind(loads.field(u"ID_Campata").toLongLong());
        if (row == rowOf.constEnd())
            continue;
        sheet.loads().appendRow(QStringList{QString::number(*row), loads.field(u"Tipo"), loads.field(u"Categoria"),
                                            loads.field(u"Valore"), loads.field(u"A"), loads.field(u"B")});
    }
}

bool openBeamLoads(RecordSet &loads, Database &db, qint64 beamId)
{
    if (schema::missingFields(db.handle()).contains(u"Carichi"_s))
        return false;
    loads.setDatabase(&db);
    loads.open(RecordSource::where(u"Carichi", u"ID_Velbo", beamId, u"ID"));
    return true;
}

void copyStoredBeam(InputSheet &sheet, const RecordSet &beam, RecordSet &spans, RecordSet &supports,
                    RecordSet *loads)
{
    sheet.reset();
    sheet.setTitle(beam.field(u"Descrizione"));
    sheet.setSpanCountText(QString::number(spans.recordCount()));
    sheet.setModulusText(beam.field(u"ModElast"));
    sheet.setUnitSystemText(beam.field(u"SistemaMis"));
    sheet.setFactorTexts(partialfactors::read(beam));
    setEnds(sheet, endfields::read(beam));
    QList<qint64> spanKeys;
    for (; !spans.eof(); spans.moveNext()) {
        QStringList row;
        for (const char16_t *field : kSheetSpanFields)
            row << spans.field(QStringView(field));
        sheet.grid1().appendRow(row);
        spanKeys << spans.field(u"ID").toLongLong();
    }
    for (; !supports.eof(); supports.moveNext())
        sheet.grid2().appendRow(QStringList{supports.field(u"NumAppoggio"), supports.field(u"Momento")});
    if (loads)
        copyLoads(sheet, *loads, spanKeys);
}

} // namespace velbo
