// velbo-calc: calculates a continuous beam from the command line.
//
// Reads a beam as JSON from a file or standard input, or a stored beam from
// the data file (read-only), and prints the results listing as text (or the
// results as JSON); on request it also writes the printed results report as
// HTML and as PDF.  Runs without a display.  Bad input, or a report file that
// cannot be written, ends it with a message on standard error, exit status 2
// and nothing on standard output; warnings about the beam go to standard
// error and leave the exit status 0.
#include "app/Error.h"
#include "app/Numbers.h"
#include "app/Paths.h"
#include "app/Version.h"
#include "calc/BeamJson.h"
#include "calc/ResultsListing.h"
#include "calc/Solver.h"
#include "cli/ReportOutput.h"
#include "cli/StoredBeam.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLocale>
#include <cstdio>
#include <memory>

using namespace velbo;
using namespace Qt::StringLiterals;

namespace {

constexpr int BadInput = 2;

const char16_t *const Help = uR"(Uso: velbo-calc [--json] [--html RAPPORTO.htm] [--pdf RAPPORTO.pdf] FILE
     velbo-calc [--json] [--html RAPPORTO.htm] [--pdf RAPPORTO.pdf] [--db DATI] --beam ID
     velbo-calc --help | --version

Calcola una trave continua e ne stampa i risultati; a richiesta ne scrive
anche il rapporto di stampa dei risultati in HTML e in PDF.

  FILE        la trave in JSON; "-" la legge dallo standard input
  --beam ID   calcola la trave registrata con la chiave ID (tabella Velbo),
              con le sue campate in ordine di CampataN e i suoi appoggi in
              ordine di NumAppoggio; il file dati è solo letto, mai scritto
  --db DATI   il file dati da cui leggere la trave (senza --db: il file dati
              del programma, Dati.db nella cartella Velbo di XDG_DATA_HOME)
  --json      stampa i risultati in JSON invece del tabulato
  --html RAPPORTO
              scrive in RAPPORTO il rapporto dei risultati in HTML, come lo
              esporta l'anteprima (Doc.htm): ogni valore in una cella propria
  --pdf RAPPORTO
              scrive in RAPPORTO il rapporto dei risultati in PDF, su fogli A4
              con "Pagina n" in alto a destra di ogni pagina, come lo stampa
              l'anteprima
  --help      mostra questo aiuto
  --version   mostra la versione del programma

La trave in JSON:
  {"title": "Trave 1", "unitSystem": 2, "modulus": 25000,
   "spans": [{"length": 5, "webWidth": 30, "totalHeight": 50,
              "flangeOverhang": 0, "flangeThickness": 0, "load": 10}, ...],
   "supportMoments": [0, 0, ...]}
unitSystem è obbligatorio; un altro campo numerico mancante vale 0. Un
campo di nome sconosciuto o ripetuto nello stesso oggetto è un errore. I nodi
oltre la fine di supportMoments hanno momento 0; i valori oltre l'ultimo nodo
(campate + 1) sono ignorati.
unitSystem 1: sistema tecnico (modulo kg/cm², carichi t/m, momenti tm);
unitSystem 2: sistema internazionale (N/mm², kN/m, kNm).  Luci in m,
dimensioni della sezione in cm; carichi positivi verso il basso, momenti
positivi se orari.

Il tabulato: le righe delle ipotesi, poi le cinque tabelle dei risultati,
con i numeri nel formato della lingua del sistema (LC_NUMERIC, LANG).
Con --json:
  {"effectiveModulus": E, "rotations": [θ1, ...],
   "spans": [{"inertia": I, "stiffness": k, "momentLeft": MA,
              "momentRight": MB, "shearLeft": VA,
              "stations": [{"x": x, "moment": M, "shear": V}, ...]}, ...],
   "warnings": ["...", ...]}
ogni numero nella forma più breve che si rilegge esatta.

Con --html e --pdf (anche insieme, e con --json) i risultati vanno comunque
sullo standard output, dopo che i file del rapporto sono stati scritti.  Ogni
file del rapporto è scritto per intero oppure lasciato com'era; un file
speciale (una FIFO, un dispositivo, /dev/stdout) è scritto così com'è, senza
sostituirlo.  --html e --pdf devono indicare due file diversi.  Un file che
non si può scrivere (una cartella, una cartella inesistente, scrittura non
permessa) ferma tutto prima che si scriva l'altro; se invece la scrittura
stessa non riesce, l'HTML, scritto per primo, resta.

Stato di uscita: 0 se il calcolo è eseguito (gli avvisi, come una luce nulla
o negativa, vanno sullo standard error); 2 se l'ingresso non è valido (file
illeggibile, JSON malformato, campo di tipo errato, sconosciuto o ripetuto,
unitSystem diverso da 1 e 2, file dati non leggibile, identificativo non
valido, trave inesistente, opzioni errate) o se un file del rapporto non si
può scrivere (cartella inesistente, scrittura non permessa, lo stesso file
per --html e --pdf): il messaggio va sullo standard error e nulla sullo
standard output.
)";

struct Options
{
    bool help = false;
    bool version = false;
    bool json = false;
    QString file;      // "-" for standard input
    QString dataFile;  // --db; the program's data file when empty
    QString beam;      // --beam, as typed
    bool storedBeam = false;
    ReportFiles report;
};

void writeTo(FILE *stream, const QByteArray &bytes)
{
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stream);
    std::fflush(stream);
}

void complain(const QString &message)
{
    writeTo(stderr, (u"velbo-calc: "_s + message + u'\n').toUtf8());
}

// Throws Error for options it does not know or that do not fit together.
Options parse(const QStringList &args)
{
    Options options;
    bool onlyFiles = false;
    bool dataFileGiven = false;
    // "--name value" or "--name=value".
    auto valueOf = [&](qsizetype &i, QStringView name, QString &value) {
        const QString &arg = args[i];
        if (arg == name) {
            if (i + 1 >= args.size())
                throw Error(u"manca il valore di %1 (vedi velbo-calc --help)"_s.arg(name));
            value = args[++i];
            return true;
        }
        if (arg.startsWith(name.toString() + u'=')) {
            value = arg.mid(name.size() + 1);
            return true;
        }
        return false;
    };
    for (qsizetype i = 1; i < args.size(); ++i) {
        const QString &arg = args[i];
        if (onlyFiles) {
            if (!options.file.isEmpty())
                throw Error(u"una trave alla volta: %1 è di troppo"_s.arg(arg));
            options.file = arg;
        } else if (arg == u"--") {
            onlyFiles = true;
        } else if (arg == u"--help" || arg == u"-h") {
            options.help = true;
        } else if (arg == u"--version") {
            options.version = true;
        } else if (arg == u"--json") {
            options.json = true;
        } else if (valueOf(i, u"--db", options.dataFile)) {
            dataFileGiven = true;
        } else if (valueOf(i, u"--beam", options.beam)) {
            options.storedBeam = true;
        } else if (valueOf(i, u"--html", options.report.html)) {
            if (options.report.html.isEmpty())
                throw Error(u"manca il valore di --html (vedi velbo-calc --help)"_s);
        } else if (valueOf(i, u"--pdf", options.report.pdf)) {
            if (options.report.pdf.isEmpty())
                throw Error(u"manca il valore di --pdf (vedi velbo-calc --help)"_s);
        } else if (arg.startsWith(u'-') && arg != u"-") {
            throw Error(u"opzione sconosciuta: %1 (vedi velbo-calc --help)"_s.arg(arg));
        } else if (!options.file.isEmpty()) {
            throw Error(u"una trave alla volta: %1 è di troppo"_s.arg(arg));
        } else {
            options.file = arg;
        }
    }
    if (options.help || options.version)
        return options;
    if (options.storedBeam && !options.file.isEmpty())
        throw Error(u"una trave alla volta: un file JSON oppure --beam, non entrambi"_s);
    if (dataFileGiven && !options.storedBeam)
        throw Error(u"--db serve con --beam (vedi velbo-calc --help)"_s);
    if (dataFileGiven && options.dataFile.isEmpty())
        throw Error(u"manca il valore di --db (vedi velbo-calc --help)"_s);
    if (!options.storedBeam && options.file.isEmpty())
        throw Error(u"manca il file della trave (vedi velbo-calc --help)"_s);
    return options;
}

// The key given to --beam: a whole positive number and nothing else, so
// that "abc" or "-1" is told as it is instead of looked up as key 0.
qint64 beamKey(const QString &text)
{
    const QString digits = text.trimmed();
    bool onlyDigits = !digits.isEmpty();
    for (const QChar c : digits)
        onlyDigits = onlyDigits && c >= u'0' && c <= u'9';
    const qint64 key = onlyDigits ? identifier(digits) : 0;
    if (key <= 0)
        throw Error(u"identificativo della trave non valido: \"%1\" (serve un numero intero positivo)"_s
                        .arg(text));
    return key;
}

QString whyUnreadable(const QString &name)
{
    const QFileInfo info(name);
    if (!info.exists())
        return u"il file non esiste"_s;
    if (info.isDir())
        return u"è una cartella"_s;
    if (!info.isReadable())
        return u"lettura non permessa"_s;
    return u"lettura non riuscita"_s;
}

// The bytes of the named file, or of standard input for "-".  Throws Error.
QByteArray readInput(const QString &name)
{
    QFile file;
    const bool standardInput = name == u"-";
    const bool opened = standardInput ? file.open(stdin, QIODevice::ReadOnly)
                                      : (file.setFileName(name), file.open(QIODevice::ReadOnly));
    QByteArray bytes;
    if (opened)
        bytes = file.readAll();
    if (!opened || file.error() != QFileDevice::NoError)
        throw Error(standardInput ? u"lettura non riuscita"_s : whyUnreadable(name));
    return bytes;
}

int run(const Options &options)
{
    if (options.help) {
        writeTo(stdout, QString::fromUtf16(Help).toUtf8());
        return 0;
    }
    if (options.version) {
        writeTo(stdout, QByteArrayLiteral("velbo-calc " VELBO_VERSION "\n"));
        return 0;
    }

    BeamModel beam;
    QStringList storedWarnings;
    if (options.storedBeam) {
        const QString dataFile = options.dataFile.isEmpty() ? paths::dataFile() : options.dataFile;
        beam = readStoredBeam(dataFile, beamKey(options.beam), QLocale(), &storedWarnings);
    } else {
        try {
            beam = beamFromJson(readInput(options.file));
        } catch (const Error &e) {
            const QString where = options.file == u"-" ? u"standard input"_s : options.file;
            throw Error(where + u": "_s + e.message());
        }
    }

    BeamResults results = solve(beam);
    results.warnings = storedWarnings + results.warnings;
    ResultsListing listing;
    if (!options.json || options.report.any())
        listing.fill(beam, results, QLocale());
    if (options.report.any())
        writeReportFiles(beam.title, listing, options.report);
    writeTo(stdout, options.json ? resultsToJson(results) : listing.plainText().toUtf8());
    for (const QString &warning : results.warnings)
        complain(u"attenzione: "_s + warning);
    return 0;
}

// Standard error carries our messages and the beam's warnings, nothing else:
// Qt's own notes about the session (no XDG_RUNTIME_DIR, a font substituted)
// are dropped.  Its critical and fatal messages still go out.
void keepQtNotesQuiet()
{
    static const QtMessageHandler standard = qInstallMessageHandler(nullptr);
    qInstallMessageHandler([](QtMsgType type, const QMessageLogContext &context, const QString &text) {
        if (type == QtCriticalMsg || type == QtFatalMsg)
            standard(type, context, text);
    });
}

// The report needs fonts, hence a QGuiApplication; it never opens a window,
// so it runs on the offscreen platform whatever display there is.  Only the
// program's name is handed to Qt: every other argument is ours, and Qt must
// not take one of them ("-platform", "-style") for its own.
std::unique_ptr<QCoreApplication> makeApplication(char *program, bool report)
{
    // Static: the application keeps referring to its argc and argv.
    static char platformOption[] = "-platform";
    static char offscreen[] = "offscreen";
    static char *guiArgv[] = {program, platformOption, offscreen, nullptr};
    static int guiArgc = 3;
    static char *coreArgv[] = {program, nullptr};
    static int coreArgc = 1;
    if (report)
        return std::make_unique<QGuiApplication>(guiArgc, guiArgv);
    return std::make_unique<QCoreApplication>(coreArgc, coreArgv);
}

} // namespace

int main(int argc, char **argv)
{
    QStringList args;
    for (int i = 0; i < argc; ++i)
        args << QString::fromLocal8Bit(argv[i]);
    try {
        const Options options = parse(args);
        keepQtNotesQuiet();
        const auto app = makeApplication(argv[0], options.report.any());
        return run(options);
    } catch (const Error &e) {
        complain(e.message());
        return BadInput;
    }
}
