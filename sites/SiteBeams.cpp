#include "sites/SiteBeams.h"

#include "app/Error.h"
#include "calc/InputSheet.h"
#include "editor/SheetAssembly.h"
#include "store/RecordSet.h"
#include "store/RecordSource.h"

namespace velbo {

using namespace Qt::StringLiterals;

namespace {

// One stored beam onto an input sheet, cell by cell as the calculation
// copies it, and read back.
BeamModel readBeam(Database &db, RecordSet &beam, const QLocale &locale)
{
    const qint64 id = beam.field(u"ID").toLongLong();
    RecordSet spans, supports;
    spans.setDatabase(&db);
    supports.setDatabase(&db);
    spans.open(RecordSource::where(u"Campate", u"ID_Velbo", id, u"CampataN"));
    supports.open(RecordSource::where(u"Appoggio", u"ID_Velbo", id, u"NumAppoggio"));

    RecordSet loads;
    const bool withLoads = openBeamLoads(loads, db, id);
    InputSheet sheet;
    copyStoredBeam(sheet, beam, spans, supports, withLoads ? &loads : nullptr);
    return sheet.readBack(locale);
}

} // namespace

BeamModel readStoredBeamModel(Database &db, qint64 beamId, const QLocale &locale)
{
    RecordSet beam;
    beam.setDatabase(&db);
    beam.open(RecordSource::where(u"Velbo", u"ID", beamId));
    if (beamId <= 0 || beam.recordCount() == 0)
        throw Error(u"La trave %1 non esiste nel file dati."_s.arg(beamId));
    return readBeam(db, beam, locale);
}

SiteContent readSite(Database &db, qint64 siteId, const QLocale &locale)
{
    RecordSet site, beams;
    site.setDatabase(&db);
    beams.setDatabase(&db);
    site.open(RecordSource::where(u"Cantiere", u"ID", siteId));
    if (siteId <= 0 || site.recordCount() == 0)
        throw Error(u"Il cantiere %1 non esiste nel file dati."_s.arg(siteId));
    SiteContent content;
    content.name = site.field(u"Descrizione");
    beams.open(RecordSource::where(u"Velbo", u"ID_Cantiere", siteId));
    for (; !beams.eof(); beams.moveNext())
        content.beams.append(SiteBeam{beams.field(u"ID").toLongLong(), readBeam(db, beams, locale)});
    return content;
}

} // namespace velbo
