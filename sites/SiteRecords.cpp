#include "sites/SiteRecords.h"

#include "app/Numbers.h"
#include "app/StepRunner.h"
#include "store/Database.h"
#include "store/RecordSet.h"

namespace velbo::siterecords {

namespace {

const QString kNoSite = QStringLiteral("Nessun cantiere selezionato.");
const QString kNoBeam = QStringLiteral("Nessuna velbo selezionata.");

} // namespace

Outcome newSite(RecordSet &sites)
{
    try {
        sites.addNew();
        sites.update();
    } catch (const Error &e) {
        return Outcome::failed(e.message());
    }
    StepRunner()([&] { sites.moveLast(); });
    return Outcome::done();
}

Outcome newBeam(RecordSet &beams, qint64 siteId)
{
    if (siteId <= 0)
        return Outcome::failed(kNoSite);
    bool adding = false;
    try {
        beams.addNew();
        adding = true;
        beams.setValue(u"ID_Cantiere", siteId);
        beams.update();
    } catch (const Error &e) {
        if (adding)
            beams.cancelUpdate();
        return Outcome::failed(e.message());
    }
    StepRunner()([&] { beams.moveLast(); });
    return Outcome::done();
}

Outcome saveCurrent(RecordSet &set)
{
    if (!set.hasCurrent())
        return Outcome::done(); // nothing to store
    try {
        set.save();
    } catch (const Error &e) {
        return Outcome::failed(e.message());
    }
    StepRunner step;
    step([&] { set.moveNext(); });
    step([&] { set.movePrevious(); });
    return Outcome::done();
}

void deleteAll(RecordSet &set)
{
    while (!set.eof()) {
        set.deleteCurrent();
        set.moveNext();
    }
}

// The loads on the spans of a beam or of a site, in the transaction of the
// deletion.
void deleteLoads(Database &db, QStringView owner, qint64 id)
{
    RecordSet loads;
    loads.setDatabase(&db);
    loads.open(RecordSource::where(u"Carichi", owner, id));
    deleteAll(loads);
}

Outcome deleteSite(Database &db, RecordSet &sites, RecordSet &beams, RecordSet &spans,
                   RecordSet &supports)
{
    if (!sites.hasCurrent())
        return Outcome::failed(kNoSite);
    try {
        Transaction transaction(db);
        const qint64 id = identifier(sites.field(u"ID"));
        beams.open(RecordSource::where(u"Velbo", u"ID_Cantiere", id));
        deleteAll(beams);
        spans.open(RecordSource::where(u"Campate", u"ID_Cantiere", id));
        deleteAll(spans);
        supports.open(RecordSource::where(u"Appoggio", u"ID_Cantiere", id));
        deleteAll(supports);
        deleteLoads(db, u"ID_Cantiere", id);
        sites.deleteCurrent();
        transaction.commit();
    } catch (const Error &e) {
        // The transaction is undone, and with it every set is as it was.
        return Outcome::failed(e.message());
    }
    StepRunner()([&] { sites.requery(); });
    return Outcome::done();
}

Outcome deleteBeam(Database &db, RecordSet &beams, RecordSet &spans, RecordSet &supports)
{
    if (!beams.hasCurrent())
        return Outcome::failed(kNoBeam);
    try {
        Transaction transaction(db);
        const qint64 id = identifier(beams.field(u"ID"));
        spans.open(RecordSource::where(u"Campate", u"ID_Velbo", id));
        deleteAll(spans);
        supports.open(RecordSource::where(u"Appoggio", u"ID_Velbo", id));
        deleteAll(supports);
        deleteLoads(db, u"ID_Velbo", id);
        beams.deleteCurrent();
        transaction.commit();
    } catch (const Error &e) {
        return Outcome::failed(e.message());
    }
    StepRunner()([&] { beams.moveNext(); });
    return Outcome::done();
}

Outcome deleteEverything(Database &db, RecordSet &scratch)
{
    try {
        Transaction transaction(db);
        for (const char16_t *table : {u"Cantiere", u"Velbo", u"Campate", u"Appoggio", u"Carichi"}) {
            scratch.open(RecordSource::all(QStringView(table)));
            deleteAll(scratch);
        }
        transaction.commit();
    } catch (const Error &e) {
        return Outcome::failed(e.message());
    }
    StepRunner()([&] { scratch.close(); });
    return Outcome::done();
}

} // namespace velbo::siterecords
