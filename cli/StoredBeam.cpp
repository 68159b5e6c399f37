#include "cli/StoredBeam.h"

#include "base/Error.h"
#include "base/Numbers.h"
#include "calc/InputSheet.h"
#include "records/ReinforcementRecords.h"
#include "records/SheetAssembly.h"
#include "store/Database.h"
#include "store/RecordSet.h"
#include "store/Schema.h"
#include "store/SqliteUtil.h"

#include <QDir>
#include <memory>

namespace velbo {

using namespace Qt::StringLiterals;

namespace {

// A file SQLite opens is not yet ours: an empty file, or another program's
// database, opens read-only as a database without our tables.  Every field
// the beam is read from must be there.
void requireVelboTables(Database &db, const QString &dataFile)
{
    sqlite::Statement columns(db.handle(), u"SELECT name FROM pragma_table_info(?1)"_s);
    for (const QString table : {u"Cantiere"_s, u"Velbo"_s, u"Campate"_s, u"Appoggio"_s}) {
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

// The sentence for a beam whose spans and supports do not pair, or nothing.
// After the sheet's renumbering the spans are 1..n whatever their stored
// numbers; the supports must be n + 1, numbered 1..n + 1 in their order.  A
// beam never opened (no spans, no supports) has nothing to pair.
QString pairing(qint64 beamId, const QString &title, int spans, const QList<double> &supportNumbers)
{
    const int supports = int(supportNumbers.size());
    if (spans == 0 && supports == 0)
        return {};
    const QString beam = title.isEmpty() ? u"Trave %1"_s.arg(beamId) : u"Trave %1 \"%2\""_s.arg(beamId).arg(title);
    const QString counts = (spans == 1 ? u"1 campata"_s : u"%1 campate"_s.arg(spans)) + u" e "_s +
                           (supports == 1 ? u"1 appoggio"_s : u"%1 appoggi"_s.arg(supports));
    if (supports < spans + 1)
        return u"%1: %2, invece di %3 appoggi; gli appoggi mancanti hanno momento 0"_s
            .arg(beam, counts, QString::number(spans + 1));
    if (supports > spans + 1)
        return u"%1: %2, invece di %3 appoggi; i momenti oltre l'appoggio %3 non sono usati"_s
            .arg(beam, counts, QString::number(spans + 1));
    for (int k = 0; k < supports; ++k)
        if (supportNumbers[k] != k + 1)
            return u"%1: gli appoggi non sono numerati da 1 a %2 (l'appoggio %3 in ordine porta il numero %4); "
                   "i momenti sono presi nell'ordine"_s
                .arg(beam, QString::number(supports), QString::number(k + 1), formatNumber(supportNumbers[k]));
    return {};
}

// The data file opened for reading a beam or a site: the checks both make
// and the one way both tell a read that fails.
class StoredFile
{
public:
    StoredFile(const QString &dataFile, QStringList *notes)
        : m_native(QDir::toNativeSeparators(dataFile)), m_db(Database::open(dataFile, Database::Mode::Snapshot))
    {
        requireVelboTables(*m_db, dataFile);
        if (notes && m_db->undoneInCopy())
            notes->append(u"il file dati \"%1\" ha accanto il giornale di una modifica interrotta: è stato letto "
                          "com'era prima di quella modifica, annullata in una copia; il file e il giornale restano "
                          "come sono"_s.arg(m_native));
    }

    Database &db() const { return *m_db; }
    const QString &native() const { return m_native; }

    // Past the checks of the open, a read that fails finds the file damaged
    // (or in use): said with the file's name, as the open says it.
    template <typename Step>
    void read(Step &&step) const
    {
        try {
            step();
        } catch (const Error &) {
            throw Error(u"Impossibile leggere il file dati \"%1\": %2."_s.arg(m_native, m_db->failureReason()));
        }
    }

    // The number of records of `source`, found by reading its table.
    int count(const RecordSource &source) const
    {
        RecordSet set;
        set.setDatabase(m_db.get());
        read([&] { set.open(source); });
        return set.recordCount();
    }

private:
    QString m_native;
    std::unique_ptr<Database> m_db;
};

} // namespace

BeamModel readStoredBeam(const QString &dataFile, qint64 beamId, const QLocale &locale, QStringList *warnings,
                         QStringList *notes, ReinforcementInput *reinforcement)
{
    const StoredFile file(dataFile, notes);
    Database &db = file.db();
    auto openOn = [&](RecordSet &set, const RecordSource &source) {
        set.setDatabase(&db);
        file.read([&] { set.open(source.scanned()); });
    };

    RecordSet beam, spans, supports;
    openOn(beam, RecordSource::where(u"Velbo", u"ID", beamId));
    if (beamId <= 0 || beam.recordCount() == 0)
        throw Error(u"la trave %1 non esiste nel file dati \"%2\""_s.arg(beamId).arg(file.native()));
    openOn(spans, RecordSource::where(u"Campate", u"ID_Velbo", beamId, u"CampataN"));
    openOn(supports, RecordSource::where(u"Appoggio", u"ID_Velbo", beamId, u"NumAppoggio"));

    InputSheet sheet;
    QList<double> supportNumbers;
    // An empty set has no record to read: no spans give the empty results,
    // missing supports a moment of 0.  The snapshot finds the loads, too, by
    // reading their table whole.
    RecordSet loads;
    bool withLoads = false;
    file.read([&] { withLoads = openBeamLoads(loads, db, beamId); });
    file.read([&] { copyStoredBeam(sheet, beam, spans, supports, withLoads ? &loads : nullptr, warnings); });
    for (int r = 1; r < sheet.grid2().rows(); ++r)
        supportNumbers << leadingNumber(sheet.grid2().text(r, InputSheet::SupportNumber));

    const QString unpaired = pairing(beamId, sheet.title(), spans.recordCount(), supportNumbers);
    if (warnings && !unpaired.isEmpty())
        warnings->append(unpaired);
    BeamModel model = sheet.readBack(locale);
    if (reinforcement) {
        file.read([&] { *reinforcement = readReinforcement(beam, spans, supports, model); });
        // A value the engineer must mend, in a file that is sound.
        if (!reinforcement->refused.isEmpty())
            throw Error(u"Armature non progettate (file dati \"%1\"): %2"_s.arg(file.native(),
                                                                                  reinforcement->refused.join(u"; "_s)));
    }
    return model;
}

SiteContent readStoredSite(const QString &dataFile, qint64 siteId, const QLocale &locale, QStringList *notes)
{
    const StoredFile file(dataFile, notes);
    if (siteId <= 0 || file.count(RecordSource::where(u"Cantiere", u"ID", siteId).scanned()) == 0)
        throw Error(u"Il cantiere %1 non esiste nel file dati \"%2\"."_s.arg(siteId).arg(file.native()));
    SiteContent site;
    file.read([&] { site = readSite(file.db(), siteId, locale); });
    return site;
}

} // namespace velbo
