#include "store/Schema.h"

#include "app/Error.h"
#include "store/SqliteUtil.h"

#include <sqlite3.h>

namespace velbo {

int TableDef::fieldIndex(QStringView field) const
{
    for (size_t i = 0; i < fields.size(); ++i)
        if (fields[i].name.compare(field, Qt::CaseInsensitive) == 0)
            return int(i);
    return -1;
}

QString TableDef::quotedName() const { return schema::quoted(name); }

namespace schema {

namespace {

std::vector<TableDef> makeTables()
{
    using F = FieldDef;
    using T = FieldType;
    return {
        {QStringLiteral("Cantiere"),
         {F{QStringLiteral("ID"), T::Counter}, F{QStringLiteral("Descrizione"), T::Text, 50}},
         true},
        {QStringLiteral("Velbo"),
         {F{QStringLiteral("ID"), T::Counter}, F{QStringLiteral("ID_Cantiere"), T::Long},
          F{QStringLiteral("Descrizione"), T::Text, 50}, F{QStringLiteral("ModElast"), T::Double},
          F{QStringLiteral("SistemaMis"), T::Short}},
         true},
        {QStringLiteral("Campate"),
         {F{QStringLiteral("ID"), T::Counter}, F{QStringLiteral("ID_Cantiere"), T::Long},
          F{QStringLiteral("ID_Velbo"), T::Long}, F{QStringLiteral("CampataN"), T::Short},
          F{QStringLiteral("Luce"), T::Double}, F{QStringLiteral("Larg-anima"), T::Double},
          F{QStringLiteral("Alt-totale"), T::Double}, F{QStringLiteral("Sporg-ala"), T::Double},
          F{QStringLiteral("Spess-ala"), T::Double}, F{QStringLiteral("Carico"), T::Double},
          F{QStringLiteral("X1"), T::Double}, F{QStringLiteral("x2"), T::Double}},
         true},
        {QStringLiteral("Appoggio"),
         {F{QStringLiteral("ID_Cantiere"), T::Long}, F{QStringLiteral("ID_Velbo"), T::Long},
          F{QStringLiteral("NumAppoggio"), T::Short}, F{QStringLiteral("Momento"), T::Double},
          F{QStringLiteral("PosX"), T::Double}, F{QStringLiteral("PosY"), T::Double}},
         false},
    };
}

QString sqlType(FieldType t)
{
    switch (t) {
    case FieldType::Counter: return QStringLiteral("INTEGER PRIMARY KEY AUTOINCREMENT");
    case FieldType::Long:
    case FieldType::Short: return QStringLiteral("INTEGER");
    case FieldType::Text: return QStringLiteral("TEXT");
    case FieldType::Double: return QStringLiteral("REAL");
    }
    return {};
}

} // namespace

const std::vector<TableDef> &tables()
{
    static const std::vector<TableDef> all = makeTables();
    return all;
}

const TableDef *findTable(QStringView name)
{
    for (const TableDef &t : tables())
        if (t.name.compare(name, Qt::CaseInsensitive) == 0)
            return &t;
    return nullptr;
}

const TableDef &table(QStringView name)
{
    if (const TableDef *t = findTable(name))
        return *t;
    throw Error(QStringLiteral("Tabella sconosciuta: %1").arg(name));
}

QString quoted(QStringView identifier)
{
    QString s = identifier.toString();
    s.replace(u'"', QStringLiteral("\"\""));
    return u'"' + s + u'"';
}

void create(sqlite3 *db)
{
    QString sql;
    for (const TableDef &t : tables()) {
        QStringList cols;
        for (const FieldDef &f : t.fields)
            cols << quoted(f.name) + u' ' + sqlType(f.type);
        sql += QStringLiteral("CREATE TABLE IF NOT EXISTS %1 (%2);\n")
                   .arg(t.quotedName(), cols.join(QStringLiteral(", ")));
    }
    // The windows select children by their parent's key and in their order.
    sql += QStringLiteral(
        "CREATE INDEX IF NOT EXISTS \"Velbo_ID_Cantiere\" ON \"Velbo\" (\"ID_Cantiere\");\n"
        "CREATE INDEX IF NOT EXISTS \"Cantiere_Descrizione\" ON \"Cantiere\" (\"Descrizione\");\n"
        "CREATE INDEX IF NOT EXISTS \"Campate_ID_Velbo\" ON \"Campate\" (\"ID_Velbo\", \"CampataN\");\n"
        "CREATE INDEX IF NOT EXISTS \"Campate_ID_Cantiere\" ON \"Campate\" (\"ID_Cantiere\");\n"
        "CREATE INDEX IF NOT EXISTS \"Appoggio_ID_Velbo\" ON \"Appoggio\" (\"ID_Velbo\", \"NumAppoggio\");\n"
        "CREATE INDEX IF NOT EXISTS \"Appoggio_ID_Cantiere\" ON \"Appoggio\" (\"ID_Cantiere\");\n");
    sqlite::exec(db, sql);
}

} // namespace schema
} // namespace velbo
