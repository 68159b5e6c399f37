// velbo-calc as a whole process: its outputs on good input, its messages and
// exit status on bad input.
#include "calc/BeamJson.h"
#include "calc/ResultsListing.h"
#include "calc/Solver.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <gtest/gtest.h>

using namespace velbo;
using namespace Qt::StringLiterals;

namespace {

struct Outcome
{
    int exitCode = -1;
    QByteArray out, err;
};

QString data(const char *name) { return QStringLiteral(VELBO_TEST_DATA "/") + QString::fromLatin1(name); }

Outcome velboCalc(const QStringList &args, const QByteArray &input = {}, const QString &locale = u"C.UTF-8"_s)
{
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(u"LC_ALL"_s, locale);
    env.insert(u"LANG"_s, locale);
    env.remove(u"DISPLAY"_s);
    env.remove(u"WAYLAND_DISPLAY"_s);
    env.remove(u"QT_QPA_PLATFORM"_s);
    process.setProcessEnvironment(env);
    process.start(QStringLiteral(VELBO_BIN_DIR "/velbo-calc"), args);
    if (!process.waitForStarted())
        return {};
    process.write(input);
    process.closeWriteChannel();
    process.waitForFinished(30000);
    Outcome run;
    run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.out = process.readAllStandardOutput();
    run.err = process.readAllStandardError();
    return run;
}

QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

struct ListingCase { const char *locale; QLocale qlocale; bool standardInput; };

class ListingOutput : public ::testing::TestWithParam<ListingCase> {};

TEST_P(ListingOutput, IsTheListingInTheRegionalFormat)
{
    const auto &c = GetParam();
    const QByteArray json = fileBytes(data("three_spans.json"));
    const Outcome run = c.standardInput ? velboCalc({u"-"_s}, json, QString::fromLatin1(c.locale))
                                    : velboCalc({data("three_spans.json")}, {}, QString::fromLatin1(c.locale));
    const BeamModel beam = beamFromJson(json);
    ResultsListing expected;
    expected.fill(beam, solve(beam), c.qlocale);
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.err, QByteArray());
    EXPECT_EQ(QString::fromUtf8(run.out).toStdString(), expected.plainText().toStdString());
}

INSTANTIATE_TEST_SUITE_P(Locales, ListingOutput, ::testing::Values(
    ListingCase{"C.UTF-8", QLocale::c(), false},
    ListingCase{"it_IT.UTF-8", QLocale(QLocale::Italian, QLocale::Italy), true}));

TEST(VelboCalc, JsonOutputReadsBackToTheSolversDoubles)
{
    const Outcome run = velboCalc({u"--json"_s, data("three_spans.json")}, {}, u"it_IT.UTF-8"_s);
    ASSERT_EQ(run.exitCode, 0) << run.err.constData();
    const BeamModel beam = beamFromJson(fileBytes(data("three_spans.json")));
    // The same bytes as written in-process, whatever the locale of the process.
    EXPECT_EQ(run.out, resultsToJson(solve(beam)));
    const QJsonObject root = QJsonDocument::fromJson(run.out).object();
    EXPECT_EQ(root.value(u"spans"_s).toArray()[1].toObject().value(u"stations"_s).toArray()[5]
                  .toObject().value(u"x"_s).toDouble(), 6.13);
}

TEST(VelboCalc, WarningsGoToStandardErrorAndTheCalculationStillSucceeds)
{
    const Outcome run = velboCalc({u"--json"_s, data("zero_length.json")});
    EXPECT_EQ(run.exitCode, 0);
    const BeamResults results = solve(beamFromJson(fileBytes(data("zero_length.json"))));
    ASSERT_FALSE(results.warnings.isEmpty());
    QByteArray expectedErr;
    for (const QString &w : results.warnings)
        expectedErr += "velbo-calc: attenzione: " + w.toUtf8() + '\n';
    EXPECT_EQ(run.err, expectedErr);
    EXPECT_TRUE(run.err.contains("Campata 2: luce nulla"));
    EXPECT_TRUE(run.err.contains("Campata 3: sezione di area nulla"));
    EXPECT_FALSE(QString::fromUtf8(run.out).contains(
        QRegularExpression(u"\\b(inf|nan)\\b"_s, QRegularExpression::CaseInsensitiveOption)));
    const QJsonObject root = QJsonDocument::fromJson(run.out).object();
    EXPECT_EQ(root.value(u"warnings"_s).toArray().size(), results.warnings.size());
}

struct BadCase
{
    const char *name;
    QStringList args;
    QByteArray input;
    const char *message; // the whole of standard error
};

class BadInput : public ::testing::TestWithParam<BadCase> {};

TEST_P(BadInput, ExitsWithTwoAndAMessageOnly)
{
    const auto &c = GetParam();
    QStringList args;
    for (const QString &a : c.args)
        args << (a.startsWith(u"data:") ? data(a.mid(5).toLatin1().constData()) : a);
    const Outcome run = velboCalc(args, c.input);
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_EQ(run.out, QByteArray());
    QByteArray expected = QByteArray("velbo-calc: ") + c.message + '\n';
    expected.replace("DATA/", QByteArray(VELBO_TEST_DATA "/"));
    EXPECT_EQ(run.err.toStdString(), expected.toStdString());
}

INSTANTIATE_TEST_SUITE_P(Inputs, BadInput, ::testing::Values(
    BadCase{"MissingFile", {u"data:missing.json"_s}, {}, "DATA/missing.json: il file non esiste"},
    BadCase{"Folder", {u"data:"_s}, {}, "DATA/: è una cartella"},
    BadCase{"Malformed", {u"data:malformed.json"_s}, {},
            "DATA/malformed.json: JSON non valido alla riga 4, colonna 1: elenco non chiuso"},
    BadCase{"WrongType", {u"--json"_s, u"data:wrong_type.json"_s}, {},
            "DATA/wrong_type.json: campata 2: il campo \"webWidth\" deve essere un numero"},
    BadCase{"WrongTypeOnStandardInput", {u"-"_s}, "{\"spans\": [{\"load\": \"10\"}]}",
            "standard input: campata 1: il campo \"load\" deve essere un numero"},
    BadCase{"EmptyStandardInput", {u"-"_s}, {},
            "standard input: JSON non valido alla riga 1, colonna 1: valore non ammesso"},
    BadCase{"UnknownOption", {u"--xml"_s, u"data:three_spans.json"_s}, {},
            "opzione sconosciuta: --xml (vedi velbo-calc --help)"},
    BadCase{"NoBeam", {u"--json"_s}, {}, "manca il file della trave (vedi velbo-calc --help)"},
    BadCase{"TwoBeams", {u"a.json"_s, u"b.json"_s}, {}, "una trave alla volta: b.json è di troppo"}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(VelboCalc, HelpDocumentsTheOptionsAndTheInput)
{
    const Outcome run = velboCalc({u"--help"_s});
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.err, QByteArray());
    for (const char *text : {"--json", "\"supportMoments\"", "\"effectiveModulus\"", "standard input",
                             "Stato di uscita"})
        EXPECT_TRUE(run.out.contains(text)) << text;
}

} // namespace
