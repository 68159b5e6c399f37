#include "app/Paths.h"

#include <QCoreApplication>
#include <QDir>
#include <QStandardPaths>

namespace velbo::paths {

namespace {
QString g_override;
}

void setDataFolderOverride(const QString &folder) { g_override = folder; }

QString dataFolder()
{
    if (!g_override.isEmpty())
        return g_override;
    return QDir(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation))
        .filePath(QStringLiteral("Velbo"));
}

QString dataFile() { return QDir(dataFolder()).filePath(QStringLiteral("Dati.db")); }
QString compactionFile() { return QDir(dataFolder()).filePath(QStringLiteral("Dati.bak")); }
QString exportFile() { return QDir(dataFolder()).filePath(QStringLiteral("Doc.htm")); }
QString flagFile() { return QDir(dataFolder()).filePath(QStringLiteral("driver.txt")); }

QString programFolder()
{
    if (QCoreApplication::instance())
        return QCoreApplication::applicationDirPath();
    return QDir::currentPath();
}

} // namespace velbo::paths
