// Start-up: the application object, the dialogs, the main window.
#include "app/DialogPrompter.h"

#include <QApplication>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Velbo"));
    velbo::DialogPrompter prompter;
    velbo::Prompter::install(&prompter);
    return 0;
}
