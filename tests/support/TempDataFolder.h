// A temporary data folder that the program uses instead of the real one for
// the lifetime of the object.
#pragma once

#include <QString>
#include <QTemporaryDir>

namespace velbo::test {

class TempDataFolder
{
public:
    TempDataFolder();
    ~TempDataFolder();

    QString path() const { return m_dir.path(); }
    QString file(const QString &name) const { return m_dir.filePath(name); }
    QString dataFile() const;

private:
    QTemporaryDir m_dir;
};

} // namespace velbo::test
