// Where the program keeps its files.
//
// Everything the program writes lives in one data folder,
// $XDG_DATA_HOME/Velbo (~/.local/share/Velbo by default): the data file
// Dati.db, the compaction copy Dati.bak, the HTML export Doc.htm and the flag
// file driver.txt.  Outside programs it starts are looked for beside the
// executable.
#pragma once

#include <QString>

namespace velbo::paths {

QString dataFolder();
QString dataFile();
QString compactionFile();
QString exportFile();
QString flagFile();
QString programFolder();

// Tests point the data folder elsewhere; an empty text restores the default.
void setDataFolderOverride(const QString &folder);

} // namespace velbo::paths
