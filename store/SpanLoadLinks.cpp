#include "store/SpanLoadLinks.h"

#include "store/Database.h"
#include "store/SqliteUtil.h"

namespace velbo::spanloadlinks {

void followSpanNumbers(Database &db, qint64 beamId)
{
    sqlite::Statement &update = db.statement(QStringLiteral(
        "UPDATE \"Carichi\" SET \"CampataN\" = (SELECT \"CampataN\" FROM \"Campate\""
        " WHERE \"Campate\".\"ID\" = \"Carichi\".\"ID_Campata\")"
        " WHERE \"ID_Velbo\" = ?1 AND \"ID_Campata\" IN (SELECT \"ID\" FROM \"Campate\" WHERE \"ID_Velbo\" = ?1)"));
    update.bind(1, beamId);
    update.step();
    db.touch();
}

void deleteOfSpan(Database &db, qint64 spanId)
{
    sqlite::Statement &remove = db.statement(QStringLiteral("DELETE FROM \"Carichi\" WHERE \"ID_Campata\" = ?1"));
    remove.bind(1, spanId);
    remove.step();
    db.touch();
}

} // namespace velbo::spanloadlinks
