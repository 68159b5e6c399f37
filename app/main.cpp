// Start-up: the application, the dialogs, the workspace with its main window.
#include "app/DialogPrompter.h"
#include "app/Translations.h"
#include "app/Workspace.h"

#include <QApplication>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Velbo"));
    QApplication::setQuitOnLastWindowClosed(false);
    velbo::installQtTranslation(app);
    velbo::DialogPrompter prompter;
    velbo::Prompter::install(&prompter);
    velbo::Workspace workspace;
    workspace.start();
    return app.exec();
}
