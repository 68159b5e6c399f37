// velbo-calc's command: its options, its help, and a run of them, shared by
// the two programs that make velbo-calc.
//
// velbo-calc itself prints the listing and the JSON on QtCore and the
// headless libraries alone, so that a script running it over a whole site
// spends nothing on loading what only a printed report needs; asked for
// --html or --pdf, it hands the whole run to velbo-calc-report, the same
// command with the report's libraries (Qt GUI and its fonts) beside it.
// Both read the same options and print the same bytes; only the report
// program writes report files.
#pragma once

#include "records/SiteBeams.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

namespace velbo {

class DesignListing;
class ReinforcementListing;
class ResultsListing;

// Exit status of a run that stops on bad input or a file it cannot write.
constexpr int BadInput = 2;

struct ReportFiles
{
    QString html; // empty: no HTML
    QString pdf;  // empty: no PDF
    // Lines on standard error telling how far the report has got, once it
    // has taken more than a second.
    bool progress = false;
    bool any() const { return !html.isEmpty() || !pdf.isEmpty(); }
};

struct Options
{
    bool help = false;
    bool version = false;
    bool json = false;
    QString file;     // "-" for standard input
    QString dataFile; // --db; the program's data file when empty
    QString beam;     // --beam, as typed
    QString site;     // --site, as typed
    bool storedSite = false;
    bool storedBeam = false;
    ReportFiles report;

    // Whether the run writes report files (--help and --version write none,
    // whatever else is given).
    bool writesReport() const { return !help && !version && report.any(); }
};

// What the report program adds to a run: each writes the files of `files`,
// whole or not at all, and throws Error naming a file it cannot write.
struct ReportWriters
{
    // One beam's report, from its listings (the design's and the
    // reinforcement's when given).
    std::function<void(const QString &title, const ResultsListing &listing, const DesignListing *design,
                       const ReinforcementListing *reinforcement, const ReportFiles &files)>
        beam;
    // A whole site's report.
    std::function<void(const QString &site, const QList<SiteBeam> &beams, const ReportFiles &files)> site;
};

// Runs `options` and returns the exit status: the help, the version, or
// the calculation of a beam or a site, its listing or JSON on standard
// output, its warnings on standard error.  `reports` writes the report
// files; a run that asks for them without writers stops with Error.
// Throws Error on bad input, naming what is wrong.
int runCommand(const Options &options, const ReportWriters *reports);

// The whole of a program's main(): parses argv, hands the options to `run`
// and returns what it returns; an Error thrown on the way is said on
// standard error and ends it with BadInput.
int commandMain(int argc, char **argv, const std::function<int(const Options &)> &run);

// "velbo-calc: " and `message` on standard error, in a line of its own.
void complain(const QString &message);

// Standard error carries our messages and the beam's warnings, nothing else:
// Qt's own notes about the session (no XDG_RUNTIME_DIR, a font substituted)
// are dropped.  Its critical and fatal messages still go out.
void keepQtNotesQuiet();

} // namespace velbo
