#include "cli/StoredBeam.h"

#include "app/Error.h"
#include "calc/InputSheet.h"
#include "store/Database.h"
#include "store/RecordSet.h"
#include "store/Schema.h"
#include "store/SqliteUtil.h"

#include <QDir>

namespace velbo {

using namespace Qt::StringLiterals;

namespace {

// A file SQLite opens is not yet ours: an empty file, or another program's
// database, opens read-only as a database without our tables.  Every field
// the beam is read from must be there.
void requireVelboTables(Database &db, const QString &dataFile)
{
    sqlite::Statement columns(db.handle(), u"SELECT name FROM pragma_table_info(?1)"_s);
    for (const QString table : {u"Velbo"_s, u"Campate"_s, u"Appoggio"_s}) {
        columns.reset();
        columns.bind(1, QVariant(table));
        QStringList present;
        while (columns.step())
            present << columns.column(0).toString().toLower();
        for (const FieldDef &field : schema::table(table).fields) {
            if (!present.contains(field.name.toLower()))
                throw Error(u"Impossibile aprire il file dati \"%1\": non è un file dati di Velbo."_s
                                .arg(QDir::toNativeSeparators(dataFile)));
        }
    }
}

} // namespace

BeamModel readStoredBeam(const QString &dataFile, qint64 beamId, const QLocale &locale)
{
    const std::unique_ptr<Database> db = Database::open(dataFile, Database::Mode::ReadOnly);
    requireVelboTables(*db, dataFile);
    auto openOn = [&](RecordSet &set, const RecordSource &source) {
        set.setDatabase(db.get());
        set.open(source);
    };

    RecordSet beam, spans, supports;
    openOn(beam, RecordSource::where(u"Velbo", u"ID", beamId));
    if (beamId <= 0 || beam.recordCount() == 0) {
        throw Error(u"la trave %1 non esiste nel file dati \"%2\""_s
                        .arg(beamId).arg(QDir::toNativeSeparators(dataFile)));
    }
    openOn(spans, RecordSource::where(u"Campate", u"ID_Velbo", beamId, u"CampataN"));
    openOn(supports, RecordSource::where(u"Appoggio", u"ID_Velbo", beamId, u"NumAppoggio"));

    InputSheet sheet;
    sheet.setTitle(beam.field(u"Descrizione"));
    sheet.setSpanCountText(QString::number(spans.recordCount()));
    sheet.setModulusText(beam.field(u"ModElast"));
    sheet.setUnitSystemText(beam.field(u"SistemaMis"));

    const QStringView spanFields[] = {u"CampataN", u"Luce", u"Larg-anima", u"Alt-totale",
                                      u"Sporg-ala", u"Spess-ala", u"Carico"};
    for (spans.moveFirst(); !spans.eof(); spans.moveNext()) {
        QStringList row;
        for (QStringView field : spanFields)
            row << spans.field(field);
        sheet.grid1().appendRow(row);
    }
    for (supports.moveFirst(); !supports.eof(); supports.moveNext())
        sheet.grid2().appendRow(QStringList{supports.field(u"NumAppoggio"), supports.field(u"Momento")});

    return sheet.readBack(locale);
}

} // namespace velbo
