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
          F{QStringLiteral("SistemaMis"), T::Short},
          // Partial factors of the ultimate limit state, unfavourable and
          // favourable; empty stands for the code's values.
          F{QStringLiteral("GammaG1"), T::Double, 0, true}, F{QStringLiteral("GammaG1Fav"), T::Double, 0, true},
          F{QStringLiteral("GammaG2"), T::Double, 0, true}, F{QStringLiteral("GammaG2Fav"), T::Double, 0, true},
          F{QStringLiteral("GammaQ"), T::Double, 0, true}, F{QStringLiteral("GammaQFav"), T::Double, 0, true},
          // The first and last supports: 0 or empty pinned, 1 fixed.
          F{QStringLiteral("VincoloSx"), T::Short, 0, true}, F{QStringLiteral("VincoloDx"), T::Short, 0, true},
          // The cantilevers past them: length (empty or 0 for none), section,
          // uniform loads G1, G2, Q and the tip load's permanent and
          // variable parts.
          F{QStringLiteral("SbalzoSx"), T::Double, 0, true},
          F{QStringLiteral("SbalzoSx-Larg-anima"), T::Double, 0, true},
          F{QStringLiteral("SbalzoSx-Alt-totale"), T::Double, 0, true},
          F{QStringLiteral("SbalzoSx-Sporg-ala"), T::Double, 0, true},
          F{QStringLiteral("SbalzoSx-Spess-ala"), T::Double, 0, true},
          F{QStringLiteral("SbalzoSx-Carico"), T::Double, 0, true},
          F{QStringLiteral("SbalzoSx-CaricoG2"), T::Double, 0, true},
          F{QStringLiteral("SbalzoSx-CaricoQ"), T::Double, 0, true},
          F{QStringLiteral("SbalzoSx-Punta"), T::Double, 0, true},
          F{QStringLiteral("SbalzoSx-PuntaQ"), T::Double, 0, true},
          F{QStringLiteral("SbalzoDx"), T::Double, 0, true},
          F{QStringLiteral("SbalzoDx-Larg-anima"), T::Double, 0, true},
          F{QStringLiteral("SbalzoDx-Alt-totale"), T::Double, 0, true},
          F{QStringLiteral("SbalzoDx-Sporg-ala"), T::Double, 0, true},
          F{QStringLiteral("SbalzoDx-Spess-ala"), T::Double, 0, true},
          F{QStringLiteral("SbalzoDx-Carico"), T::Double, 0, true},
          F{QStringLiteral("SbalzoDx-CaricoG2"), T::Double, 0, true},
          F{QStringLiteral("SbalzoDx-CaricoQ"), T::Double, 0, true},
          F{QStringLiteral("SbalzoDx-Punta"), T::Double, 0, true},
          F{QStringLiteral("SbalzoDx-PuntaQ"), T::Double, 0, true}},
         true},
        {QStringLiteral("Campate"),
         {F{QStringLiteral("ID"), T::Counter}, F{QStringLiteral("ID_Cantiere"), T::Long},
          F{QStringLiteral("ID_Velbo"), T::Long}, F{QStringLiteral("CampataN"), T::Short},
          F{QStringLiteral("Luce"), T::Double}, F{QStringLiteral("Larg-anima"), T::Double},
          F{QStringLiteral("Alt-totale"), T::Double}, F{QStringLiteral("Sporg-ala"), T::Double},
          F{QStringLiteral("Spess-ala"), T::Double}, F{QStringLiteral("Carico"), T::Double},
          F{QStringLiteral("X1"), T::Double}, F{QStringLiteral("x2"), T::Double},
          // Carico is the structural permanent load G1; these are the
          // non-structural permanent load G2 and the variable load Q.
          F{QStringLiteral("CaricoG2"), T::Double, 0, true}, F{QStringLiteral("CaricoQ"), T::Double, 0, true}},
         true},
        {QStringLiteral("Appoggio"),
         {F{QStringLiteral("ID_Cantiere"), T::Long}, F{QStringLiteral("ID_Velbo"), T::Long},
          F{QStringLiteral("NumAppoggio"), T::Short}, F{QStringLiteral("Momento"), T::Double},
          F{QStringLiteral("PosX"), T::Double}, F{QStringLiteral("PosY"), T::Double}},
         false},
        // Point ("P") and partial ("D") loads on the spans, G1, G2 or Q, at
        // A (to B) metres from the span's left support.  ID_Campata is the
        // key of the span they lie on; CampataN follows its number.
        {QStringLiteral("Carichi"),
         {F{QStringLiteral("ID"), T::Counter}, F{QStringLiteral("ID_Cantiere"), T::Long},
          F{QStringLiteral("ID_Velbo"), T::Long}, F{QStringLiteral("CampataN"), T::Short},
          F{QStringLiteral("Tipo"), T::Text, 1}, F{QStringLiteral("Categoria"), T::Text, 2},
          F{QStringLiteral("Valore"), T::Double}, F{QStringLiteral("A"), T::Double}, F{QStringLiteral("B"), T::Double},
          F{QStringLiteral("ID_Campata"), T::Long}},
         true, true},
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

namespace {

QStringList presentColumns(sqlite3 *db, const TableDef &t)
{
    sqlite::Statement s(db, QStringLiteral("SELECT name FROM pragma_table_info(?1)"));
    s.bind(1, QVariant(t.name));
    QStringList names;
    while (s.step())
        names << s.column(0).toString().toLower();
    return names;
}

} // namespace

QStringList missingFields(sqlite3 *db)
{
    QStringList missing;
    for (const TableDef &t : tables()) {
        const QStringList present = presentColumns(db, t);
        if (present.isEmpty()) {
            if (t.appended)
                missing << t.name; // a whole table of a later version
            continue;              // no such table: not a question of upgrading
        }
        for (const FieldDef &f : t.fields)
            if (f.appended && !present.contains(f.name.toLower()))
                missing << t.name + u'.' + f.name;
    }
    return missing;
}

bool hasFirstFields(sqlite3 *db)
{
    for (const TableDef &t : tables()) {
        if (t.appended)
            continue;
        const QStringList present = presentColumns(db, t);
        for (const FieldDef &f : t.fields)
            if (!f.appended && !present.contains(f.name.toLower()))
                return false;
    }
    return true;
}

void create(sqlite3 *db)
{
    QString sql = QStringLiteral("SAVEPOINT schema_upgrade;\n");
    for (const TableDef &t : tables()) {
        const QStringList present = presentColumns(db, t);
        if (present.isEmpty()) {
            QStringList cols;
            for (const FieldDef &f : t.fields)
                cols << quoted(f.name) + u' ' + sqlType(f.type);
            sql += QStringLiteral("CREATE TABLE IF NOT EXISTS %1 (%2);\n")
                       .arg(t.quotedName(), cols.join(QStringLiteral(", ")));
            continue;
        }
        // An older file: its fields stay as they are, the new ones go after.
        for (const FieldDef &f : t.fields)
            if (!present.contains(f.name.toLower()))
                sql += QStringLiteral("ALTER TABLE %1 ADD COLUMN %2 %3;\n")
                           .arg(t.quotedName(), quoted(f.name), sqlType(f.type));
    }
    // The windows select children by their parent's key and in their order.
    sql += QStringLiteral(
        "CREATE INDEX IF NOT EXISTS \"Velbo_ID_Cantiere\" ON \"Velbo\" (\"ID_Cantiere\");\n"
        "CREATE INDEX IF NOT EXISTS \"Cantiere_Descrizione\" ON \"Cantiere\" (\"Descrizione\");\n"
        "CREATE INDEX IF NOT EXISTS \"Campate_ID_Velbo\" ON \"Campate\" (\"ID_Velbo\", \"CampataN\");\n"
        "CREATE INDEX IF NOT EXISTS \"Campate_ID_Cantiere\" ON \"Campate\" (\"ID_Cantiere\");\n"
        "CREATE INDEX IF NOT EXISTS \"Appoggio_ID_Velbo\" ON \"Appoggio\" (\"ID_Velbo\", \"NumAppoggio\");\n"
        "CREATE INDEX IF NOT EXISTS \"Appoggio_ID_Cantiere\" ON \"Appoggio\" (\"ID_Cantiere\");\n"
        "CREATE INDEX IF NOT EXISTS \"Carichi_ID_Velbo\" ON \"Carichi\" (\"ID_Velbo\", \"CampataN\");\n"
        "CREATE INDEX IF NOT EXISTS \"Carichi_ID_Campata\" ON \"Carichi\" (\"ID_Campata\");\n"
        "CREATE INDEX IF NOT EXISTS \"Carichi_ID_Cantiere\" ON \"Carichi\" (\"ID_Cantiere\");\n"
        "RELEASE schema_upgrade;\n");
    try {
        sqlite::exec(db, sql);
    } catch (...) {
        sqlite3_exec(db, "ROLLBACK TO schema_upgrade; RELEASE schema_upgrade;", nullptr, nullptr, nullptr);
        throw;
    }
}

} // namespace schema
} // namespace velbo
