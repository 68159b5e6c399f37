// velbo-calc: calculates a continuous beam from the command line
// (cli/Command.h says what it reads, prints and writes).
//
// This program prints the listing and the JSON on QtCore and the headless
// libraries alone: a script that runs it over a whole site loads nothing of
// Qt GUI, its fonts or D-Bus.  A run that asks for --html or --pdf is handed
// whole to velbo-calc-report, started in this process's place with the same
// arguments, so that its output, its messages and its exit status are the
// report program's.
#include "base/Error.h"
#include "cli/Command.h"

#include <cerrno>
#include <climits>
#include <string>

#include <unistd.h>

using namespace velbo;
using namespace Qt::StringLiterals;

namespace {

constexpr char ReportProgram[] = "velbo-calc-report";

// The folder this program was started from, as the system knows it; empty
// when it cannot be told.
std::string ownFolder()
{
    char path[PATH_MAX];
    const ssize_t size = ::readlink("/proc/self/exe", path, sizeof path);
    if (size <= 0 || size >= ssize_t(sizeof path))
        return {};
    const std::string program(path, size_t(size));
    return program.substr(0, program.rfind('/'));
}

// Starts velbo-calc-report in this process's place with this program's
// arguments: from beside this program (the build folder), otherwise from
// where the installation puts it, VELBO_REPORT_PROGRAM_DIR relative to the
// folder of the installed velbo-calc.  Returns only by throwing Error, which
// says why it could not start; no file has been touched then.
[[noreturn]] void handToReportProgram(char **argv)
{
    const std::string folder = ownFolder();
    if (folder.empty())
        throw Error(u"impossibile scrivere il rapporto: non si trova la cartella di velbo-calc"_s);
    const std::string candidates[] = {folder + '/' + ReportProgram,
                                      folder + "/" VELBO_REPORT_PROGRAM_DIR "/" + ReportProgram};
    for (const std::string &program : candidates) {
        if (::access(program.c_str(), F_OK) != 0)
            continue;
        argv[0] = const_cast<char *>(program.c_str());
        ::execv(program.c_str(), argv);
        const QString why = errno == EACCES ? u"esecuzione non permessa"_s : u"avvio non riuscito"_s;
        throw Error(u"impossibile scrivere il rapporto: il programma \"%1\" non si avvia (%2)"_s
                        .arg(QString::fromLocal8Bit(program), why));
    }
    throw Error(u"impossibile scrivere il rapporto: manca il programma %1, che scrive i file --html e --pdf "
                "(cercato in \"%2\" e in \"%3\"); l'installazione è incompleta"_s
                    .arg(QString::fromLatin1(ReportProgram), QString::fromLocal8Bit(folder),
                         QString::fromLocal8Bit(folder + "/" VELBO_REPORT_PROGRAM_DIR)));
}

} // namespace

int main(int argc, char **argv)
{
    return commandMain(argc, argv, [argv](const Options &options) {
        if (options.writesReport())
            handToReportProgram(argv);
        keepQtNotesQuiet();
        // No application object: nothing here needs one (the locale comes
        // from the environment, the data file's place from XDG_DATA_HOME),
        // and making one costs a run more than writing a short listing.
        return runCommand(options, nullptr);
    });
}
