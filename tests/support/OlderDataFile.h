// The four tables as the program wrote them before the G2 and Q loads and the
// partial factors existed: their first fields only, for upgrade tests.
#pragma once

namespace velbo::test {

inline constexpr const char *OlderTables =
    "CREATE TABLE Cantiere (ID INTEGER PRIMARY KEY AUTOINCREMENT, Descrizione TEXT);"
    "CREATE TABLE Velbo (ID INTEGER PRIMARY KEY AUTOINCREMENT, ID_Cantiere INTEGER, Descrizione TEXT,"
    " ModElast REAL, SistemaMis INTEGER);"
    "CREATE TABLE Campate (ID INTEGER PRIMARY KEY AUTOINCREMENT, ID_Cantiere INTEGER, ID_Velbo INTEGER,"
    " CampataN INTEGER, Luce REAL, \"Larg-anima\" REAL, \"Alt-totale\" REAL, \"Sporg-ala\" REAL,"
    " \"Spess-ala\" REAL, Carico REAL, X1 REAL, x2 REAL);"
    "CREATE TABLE Appoggio (ID_Cantiere INTEGER, ID_Velbo INTEGER, NumAppoggio INTEGER, Momento REAL,"
    " PosX REAL, PosY REAL);";

} // namespace velbo::test
