// velbo-calc-report: velbo-calc's command with its printed report.
//
// velbo-calc starts it in its own place for a run that asks for --html or
// --pdf (cli/main.cpp); it reads the same options, prints the same listing
// or JSON and writes the report files besides, with Qt GUI's fonts and
// painting.
#include "cli/Command.h"
#include "cli/ReportOutput.h"

#include <QGuiApplication>

using namespace velbo;

int main(int argc, char **argv)
{
    return commandMain(argc, argv, [argv](const Options &options) {
        keepQtNotesQuiet();
        // The report needs fonts, hence a QGuiApplication; it never opens a
        // window, so it runs on the offscreen platform whatever display
        // there is.  Only the program's name is handed to Qt besides: every
        // other argument is ours, and Qt must not take one of them
        // ("-platform", "-style") for its own.  Static: the application
        // keeps referring to its argc and argv.
        static char platformOption[] = "-platform";
        static char offscreen[] = "offscreen";
        static char *guiArgv[] = {argv[0], platformOption, offscreen, nullptr};
        static int guiArgc = 3;
        const QGuiApplication app(guiArgc, guiArgv);
        const ReportWriters writers = reportFileWriters();
        return runCommand(options, &writers);
    });
}
