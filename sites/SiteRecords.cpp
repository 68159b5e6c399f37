#include "sites/SiteRecords.h"

#include "app/Numbers.h"
#include "app/StepRunner.h"
#include "store/Database.h"
#include "store/RecordSet.h"

namespace velbo::siterecords {

namespace {

void requeryAll(std::initializer_list<RecordSet *> sets)
{
    for (RecordSet *s : sets)
        StepRunner()([&] {
            if (s->source().isValid())
                s->requery();
        });
}

} // namespace

void newSite(RecordSet &sites)
{
    StepRunner step;
    step([&] {
        sites.addNew();
        sites.update();
    });
    step([&] { sites.moveLast(); });
}

void newBeam(RecordSet &beams, qint64 siteId)
{
    StepRunner step;
    step([&] { beams.addNew(); });
    step([&] { beams.setValue(u"ID_Cantiere", siteId); });
    step([&] { beams.update(); });
    step([&] { beams.moveLast(); });
}

void saveCurrent(RecordSet &set)
{
    StepRunner step;
    step([&] { set.moveNext(); });
    step([&] { set.movePrevious(); });
}

void deleteAll(RecordSet &set)
{
    while (!set.eof()) {
        set.deleteCurrent();
        set.moveNext();
    }
}

bool deleteSite(Database &db, RecordSet &sites, RecordSet &beams, RecordSet &spans,
                RecordSet &supports)
{
    StepRunner step;
    Transaction transaction(db);
    qint64 id = 0;
    step([&] { id = identifier(sites.field(u"ID")); });
    step([&] {
        beams.open(RecordSource::where(u"Velbo", u"ID_Cantiere", id));
        deleteAll(beams);
    });
    step([&] {
        spans.open(RecordSource::where(u"Campate", u"ID_Cantiere", id));
        deleteAll(spans);
    });
    step([&] {
        supports.open(RecordSource::where(u"Appoggio", u"ID_Cantiere", id));
        deleteAll(supports);
    });
    step([&] { sites.deleteCurrent(); });
    if (step.failed() || !step([&] { transaction.commit(); })) {
        requeryAll({&sites, &beams, &spans, &supports});
        return false;
    }
    step([&] { sites.requery(); });
    return true;
}

bool deleteBeam(Database &db, RecordSet &beams, RecordSet &spans, RecordSet &supports)
{
    StepRunner step;
    Transaction transaction(db);
    qint64 id = 0;
    step([&] { id = identifier(beams.field(u"ID")); });
    step([&] {
        spans.open(RecordSource::where(u"Campate", u"ID_Velbo", id));
        deleteAll(spans);
    });
    step([&] {
        supports.open(RecordSource::where(u"Appoggio", u"ID_Velbo", id));
        deleteAll(supports);
    });
    step([&] { beams.deleteCurrent(); });
    if (step.failed() || !step([&] { transaction.commit(); })) {
        requeryAll({&beams, &spans, &supports});
        return false;
    }
    step([&] { beams.moveNext(); });
    return true;
}

bool deleteEverything(Database &db, RecordSet &scratch)
{
    StepRunner step;
    Transaction transaction(db);
    for (const char16_t *table : {u"Cantiere", u"Velbo", u"Campate", u"Appoggio"})
        step([&] {
            scratch.open(RecordSource::all(QStringView(table)));
            deleteAll(scratch);
        });
    if (step.failed() || !step([&] { transaction.commit(); }))
        return false;
    step([&] { scratch.close(); });
    return true;
}

} // namespace velbo::siterecords
