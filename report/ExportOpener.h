// Opens the HTML export in outside applications: the spreadsheet, the word
// processor, or whatever the desktop associates with HTML files.
//
// Programs are started with an argument list and never through a shell, so a
// path with blanks or quotes reaches the program as one argument.  Each
// command answers an empty text on success, or the reason in Italian for the
// message box.  The three ways out (finding a program, starting it, asking
// the desktop) can be replaced, so that tests see what would be started
// without starting anything.
#pragma once

#include <QString>
#include <QStringList>
#include <QUrl>

#include <functional>

namespace velbo {

class ExportOpener
{
public:
    // Full path of an installed program, or an empty text.
    using Finder = std::function<QString(const QString &name)>;
    // Starts a program without waiting for it; false with *error on failure.
    using Starter = std::function<bool(const QString &program, const QStringList &arguments,
                                       QString *error)>;
    using UrlOpener = std::function<bool(const QUrl &url)>;

    ExportOpener();

    void setFinder(Finder finder) { m_find = std::move(finder); }
    void setStarter(Starter starter) { m_start = std::move(starter); }
    void setUrlOpener(UrlOpener opener) { m_openUrl = std::move(opener); }

    // localc FILE, or soffice --calc FILE.
    QString openInSpreadsheet(const QString &file) const;
    // lowriter FILE, or soffice --writer FILE.
    QString openInWordProcessor(const QString &file) const;
    // The desktop's own choice for the file (xdg-open).
    QString openWithDesktop(const QString &file) const;

private:
    QString openWith(const QString &file, const QString &direct, const QString &officeSwitch,
                     const QString &missing) const;

    Finder m_find;
    Starter m_start;
    UrlOpener m_openUrl;
};

} // namespace velbo
