#include "report/ExportOpener.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

using namespace Qt::StringLiterals;

namespace velbo {

namespace {

bool startDetached(const QString &program, const QStringList &arguments, QString *error)
{
    QProcess process;
    process.setProgram(program);
    process.setArguments(arguments);
    if (process.startDetached())
        return true;
    if (error)
        *error = process.errorString();
    return false;
}

QString missingFile(const QString &file)
{
    return u"Il file %1 non esiste."_s.arg(file);
}

} // namespace

ExportOpener::ExportOpener()
    : m_find([](const QString &name) { return QStandardPaths::findExecutable(name); })
    , m_start(startDetached)
    , m_openUrl([](const QUrl &url) { return QDesktopServices::openUrl(url); })
{
}

QString ExportOpener::openInSpreadsheet(const QString &file) const
{
    return openWith(file, u"localc"_s, u"--calc"_s,
                    u"Nessun foglio di calcolo installato: per aprire %1 serve LibreOffice Calc "
                    u"(localc o soffice)."_s);
}

QString ExportOpener::openInWordProcessor(const QString &file) const
{
    return openWith(file, u"lowriter"_s, u"--writer"_s,
                    u"Nessun programma di videoscrittura installato: per aprire %1 serve "
                    u"LibreOffice Writer (lowriter o soffice)."_s);
}

QString ExportOpener::openWith(const QString &file, const QString &direct,
                               const QString &officeSwitch, const QString &missing) const
{
    if (!QFileInfo::exists(file))
        return missingFile(file);
    QString program = m_find(direct);
    QStringList arguments{file};
    if (program.isEmpty()) {
        program = m_find(u"soffice"_s);
        arguments.prepend(officeSwitch);
    }
    if (program.isEmpty())
        return missing.arg(file);
    QString error;
    if (!m_start(program, arguments, &error))
        return u"Impossibile avviare %1: %2"_s.arg(program, error);
    return {};
}

QString ExportOpener::openWithDesktop(const QString &file) const
{
    if (!QFileInfo::exists(file))
        return missingFile(file);
    if (!m_openUrl(QUrl::fromLocalFile(file)))
        return u"Nessun programma associato ai file HTML ha potuto aprire %1."_s.arg(file);
    return {};
}

} // namespace velbo
