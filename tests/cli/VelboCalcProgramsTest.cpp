// velbo-calc's two programs: velbo-calc prints the listing and the JSON
// without loading Qt GUI, its fonts or D-Bus, and needs nothing beside it
// for them; a report is written by velbo-calc-report, started in its place,
// and a velbo-calc without it says so and touches no file.
#include "CalcProcess.h"
#include "ReportFiles.h"
#include "support/DamagedFiles.h"

#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace velbo;
using namespace velbo::test;
using namespace Qt::StringLiterals;

namespace {

const QString BuiltCalc = QStringLiteral(VELBO_BIN_DIR "/velbo-calc");
const QString BuiltReport = QStringLiteral(VELBO_BIN_DIR "/velbo-calc-report");

// The shared libraries the dynamic loader maps for `program`, by their
// file names, as it lists them without running the program.
QStringList loadedLibraries(const QString &program)
{
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(u"LD_TRACE_LOADED_OBJECTS"_s, u"1"_s);
    process.setProcessEnvironment(env);
    process.start(program, {});
    EXPECT_TRUE(process.waitForFinished(30000));
    QStringList names;
    static const QRegularExpression name(u"^\\s*(\\S+)"_s);
    for (const QString &line : QString::fromLocal8Bit(process.readAllStandardOutput()).split(u'\n'))
        if (const auto m = name.match(line); m.hasMatch())
            names << m.captured(1);
    return names;
}

TEST(VelboCalcPrograms, TheListingProgramLoadsNothingOfQtGuiAndTheReportProgramDoes)
{
    const QStringList calc = loadedLibraries(BuiltCalc);
    ASSERT_FALSE(calc.filter(u"libQt6Core.so"_s).isEmpty()) << calc.join(u' ').toStdString();
    for (const QString &unused : {u"libQt6Gui"_s, u"libfontconfig"_s, u"libfreetype"_s, u"libdbus-1"_s,
                                  u"libharfbuzz"_s, u"libEGL"_s, u"libGLX"_s, u"libxkbcommon"_s})
        EXPECT_TRUE(calc.filter(unused).isEmpty()) << unused.toStdString() << ": " << calc.join(u' ').toStdString();

    const QStringList report = loadedLibraries(BuiltReport);
    EXPECT_FALSE(report.filter(u"libQt6Gui.so"_s).isEmpty()) << report.join(u' ').toStdString();
}

// velbo-calc copied alone into a folder of its own.
class LoneVelboCalc : public ::testing::Test
{
protected:
    void SetUp() override
    {
        program = dir.filePath(u"velbo-calc"_s);
        ASSERT_TRUE(QFile::copy(BuiltCalc, program));
        ASSERT_TRUE(QFile::setPermissions(program, QFile::permissions(BuiltCalc)));
    }

    Outcome run(const QStringList &args) { return runCalcProgram(program, args); }

    QTemporaryDir dir;
    QString program;
};

TEST_F(LoneVelboCalc, PrintsTheListingAndTheJsonAsTheBuiltOne)
{
    for (const QStringList &mode : {QStringList{}, QStringList{u"--json"_s}}) {
        const QStringList args = mode + QStringList{data("three_spans.json")};
        const Outcome lone = run(args);
        EXPECT_EQ(lone.exitCode, 0) << lone.err.constData();
        EXPECT_EQ(lone.err, QByteArray());
        const Outcome built = velboCalc(args);
        ASSERT_FALSE(built.out.isEmpty());
        EXPECT_EQ(lone.out, built.out);
    }
}

TEST_F(LoneVelboCalc, CannotWriteAReportAndSaysWhyLeavingTheFilesAsTheyWere)
{
    const QString pdf = dir.filePath(u"rapporto.pdf"_s);
    const QString html = dir.filePath(u"rapporto.htm"_s);
    QFile old(pdf);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("il rapporto di ieri");
    old.close();
    for (const QStringList &report :
         {QStringList{u"--pdf"_s, pdf}, QStringList{u"--html"_s, html}, QStringList{u"--json"_s, u"--pdf"_s, pdf}}) {
        const Outcome outcome = run(report + QStringList{data("three_spans.json")});
        EXPECT_EQ(outcome.exitCode, 2);
        EXPECT_EQ(outcome.out, QByteArray());
        const QString err = QString::fromUtf8(outcome.err);
        EXPECT_TRUE(err.startsWith(u"velbo-calc: impossibile scrivere il rapporto: manca il programma "
                                   u"velbo-calc-report"_s))
            << err.toStdString();
        EXPECT_TRUE(err.contains(dir.path())) << err.toStdString();
        EXPECT_EQ(fileBytes(pdf), QByteArray("il rapporto di ieri"));
        EXPECT_FALSE(QFile::exists(html));
    }
    // --help and --version write no report, whatever else is asked.
    const Outcome version = run({u"--version"_s, u"--pdf"_s, pdf});
    EXPECT_EQ(version.exitCode, 0) << version.err.constData();
    EXPECT_TRUE(version.out.startsWith("velbo-calc "));
}

TEST(VelboCalcPrograms, TheBuiltVelboCalcWritesItsReportThroughTheReportProgram)
{
    QTemporaryDir dir;
    const QString pdf = dir.filePath(u"rapporto.pdf"_s);
    const Outcome run = velboCalc({u"--json"_s, u"--pdf"_s, pdf, data("three_spans.json")});
    ASSERT_EQ(run.exitCode, 0) << run.err.constData();
    // The same standard output as without the report.
    EXPECT_EQ(run.out, velboCalc({u"--json"_s, data("three_spans.json")}).out);
    const QStringList pages = pdfPages(pdf);
    ASSERT_FALSE(pages.isEmpty());
    EXPECT_TRUE(pages[0].contains(u"Trave di prova"_s)) << pages[0].toStdString();
}

} // namespace
