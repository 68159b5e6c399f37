#include "StoredSite.h"

#include "store/Database.h"
#include "store/SqliteUtil.h"

#include <QVariant>

namespace velbo {

using namespace Qt::StringLiterals;

qint64 addSite(Database &db, const QString &name, int beams, int spansPerBeam)
{
    sqlite::Statement &site = db.statement(u"INSERT INTO \"Cantiere\" (\"Descrizione\") VALUES (?1)"_s);
    sqlite::Statement &beam = db.statement(
        u"INSERT INTO \"Velbo\" (\"ID_Cantiere\", \"Descrizione\", \"ModElast\", \"SistemaMis\") "
        "VALUES (?1, ?2, 25000, 2)"_s);
    sqlite::Statement &span = db.statement(
        u"INSERT INTO \"Campate\" (\"ID_Cantiere\", \"ID_Velbo\", \"CampataN\", \"Luce\", \"Larg-anima\", "
        "\"Alt-totale\", \"Sporg-ala\", \"Spess-ala\", \"Carico\", \"X1\", \"x2\") "
        "VALUES (?1, ?2, ?3, ?4, 30, 50, 0, 0, ?5, ?6, ?7)"_s);
    sqlite::Statement &support = db.statement(
        u"INSERT INTO \"Appoggio\" (\"ID_Cantiere\", \"ID_Velbo\", \"NumAppoggio\", \"Momento\", \"PosX\", "
        "\"PosY\") VALUES (?1, ?2, ?3, 0, ?4, 0)"_s);

    site.bind(1, QVariant(name));
    site.step();
    const qint64 siteId = db.lastInsertRowId();
    for (int b = 1; b <= beams; ++b) {
        beam.reset();
        beam.bind(1, siteId);
        beam.bind(2, QVariant(u"Trave %1"_s.arg(b)));
        beam.step();
        const qint64 beamId = db.lastInsertRowId();
        double x = 2;
        for (int s = 1; s <= spansPerBeam + 1; ++s) {
            const double length = 4 + s % 3;
            if (s <= spansPerBeam) {
                span.reset();
                span.bind(1, siteId);
                span.bind(2, beamId);
                span.bind(3, qint64(s));
                span.bind(4, QVariant(length));
                span.bind(5, QVariant(10.0 + s % 4));
                span.bind(6, QVariant(x));
                span.bind(7, QVariant(x + length));
                span.step();
            }
            support.reset();
            support.bind(1, siteId);
            support.bind(2, beamId);
            support.bind(3, qint64(s));
            support.bind(4, QVariant(x));
            support.step();
            x += length;
        }
    }
    site.reset();
    return siteId;
}

} // namespace velbo
