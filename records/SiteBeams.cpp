#include "records/SiteBeams.h"

#include "base/Error.h"
#include "calc/InputSheet.h"
#include "records/ReinforcementRecords.h"
#include "records/SheetAssembly.h"
#include "store/Database.h"
#include "store/RecordSet.h"
#include "store/RecordSource.h"
#include "store/Schema.h"
#include "store/SqliteUtil.h"

#include <QHash>
#include <cmath>
#include <sqlite3.h>

namespace velbo {

using namespace Qt::StringLiterals;

namespace {

// The records of a beam's tables, by key, each table in its order.
struct BeamKeys
{
    std::vector<qint64> spans, supports, loads;
};

// The keys of the records of `table` that belong to the beams chosen by
// `beams` (a condition on Velbo with ?1 in it), by beam, each beam's records
// in the order of `order`, then of their key: the table read once, whole.
// A record belongs to a beam when its ID_Velbo equals the beam's key as the
// record sets' "ID_Velbo = ?1" has them equal: a whole number stored as an
// integer or a real (a text never equals a number there).
QHash<qint64, std::vector<qint64>> keysByBeam(Database &db, QStringView table, QStringView order,
                                              const QString &beams, qint64 value)
{
    const QString sql = u"SELECT \"ID_Velbo\", rowid FROM %1 NOT INDEXED WHERE \"ID_Velbo\" IN "
                        "(SELECT \"ID\" FROM \"Velbo\" NOT INDEXED WHERE %2) ORDER BY %3, rowid"_s
                            .arg(schema::table(table).quotedName(), beams, schema::quoted(order));
    sqlite::Statement &s = db.statement(sql);
    s.bind(1, value);
    QHash<qint64, std::vector<qint64>> keys;
    while (s.step()) {
        qint64 beam = 0;
        if (sqlite3_column_type(s.handle(), 0) == SQLITE_INTEGER) {
            beam = s.columnInt64(0);
        } else {
            const double real = sqlite3_column_double(s.handle(), 0);
            if (std::trunc(real) != real || std::abs(real) >= 9.0e18)
                continue;
            beam = qint64(real);
        }
        keys[beam].push_back(s.columnInt64(1));
    }
    s.reset();
    return keys;
}

struct ChildKeys
{
    QHash<qint64, std::vector<qint64>> spans, supports, loads;
    bool withLoads = false;

    BeamKeys of(qint64 beam) const { return {spans.value(beam), supports.value(beam), loads.value(beam)}; }
};

ChildKeys childKeys(Database &db, const QString &beams, qint64 value)
{
    ChildKeys keys;
    keys.spans = keysByBeam(db, u"Campate", u"CampataN", beams, value);
    keys.supports = keysByBeam(db, u"Appoggio", u"NumAppoggio", beams, value);
    // An older file read without upgrading it has no loads on spans.
    keys.withLoads = !schema::missingFields(db.handle()).contains(u"Carichi"_s);
    if (keys.withLoads)
        keys.loads = keysByBeam(db, u"Carichi", u"ID", beams, value);
    return keys;
}

// One stored beam onto an input sheet, cell by cell as the calculation
// copies it, and read back; and its reinforcement as typed.
SiteBeam readBeam(Database &db, RecordSet &beam, const BeamKeys &keys, bool withLoads, const QLocale &locale)
{
    const qint64 id = beam.field(u"ID").toLongLong();
    RecordSet spans, supports, loads;
    for (RecordSet *set : {&spans, &supports, &loads})
        set->setDatabase(&db);
    spans.openKeys(RecordSource::where(u"Campate", u"ID_Velbo", id, u"CampataN").scanned(), keys.spans);
    supports.openKeys(RecordSource::where(u"Appoggio", u"ID_Velbo", id, u"NumAppoggio").scanned(), keys.supports);
    if (withLoads)
        loads.openKeys(RecordSource::where(u"Carichi", u"ID_Velbo", id, u"ID").scanned(), keys.loads);
    InputSheet sheet;
    copyStoredBeam(sheet, beam, spans, supports, withLoads ? &loads : nullptr);
    SiteBeam read{id, sheet.readBack(locale), {}};
    read.reinforcement = readReinforcement(beam, spans, supports, read.model);
    return read;
}

} // namespace

BeamModel readStoredBeamModel(Database &db, qint64 beamId, const QLocale &locale)
{
    return readStoredBeam(db, beamId, locale).model;
}

SiteBeam readStoredBeam(Database &db, qint64 beamId, const QLocale &locale)
{
    RecordSet beam;
    beam.setDatabase(&db);
    beam.open(RecordSource::where(u"Velbo", u"ID", beamId).scanned());
    if (beamId <= 0 || beam.recordCount() == 0)
        throw Error(u"La trave %1 non esiste nel file dati."_s.arg(beamId));
    const ChildKeys keys = childKeys(db, u"\"ID\" = ?1"_s, beamId);
    return readBeam(db, beam, keys.of(beamId), keys.withLoads, locale);
}

SiteContent readSite(Database &db, qint64 siteId, const QLocale &locale)
{
    RecordSet site, beams;
    site.setDatabase(&db);
    beams.setDatabase(&db);
    site.open(RecordSource::where(u"Cantiere", u"ID", siteId).scanned());
    if (siteId <= 0 || site.recordCount() == 0)
        throw Error(u"Il cantiere %1 non esiste nel file dati."_s.arg(siteId));
    SiteContent content;
    content.name = site.field(u"Descrizione");
    beams.open(RecordSource::where(u"Velbo", u"ID_Cantiere", siteId).scanned());
    const ChildKeys keys = childKeys(db, u"\"ID_Cantiere\" = ?1"_s, siteId);
    for (; !beams.eof(); beams.moveNext()) {
        const qint64 id = beams.field(u"ID").toLongLong();
        content.beams.append(readBeam(db, beams, keys.of(id), keys.withLoads, locale));
    }
    return content;
}

} // namespace velbo
