// Which outside program gets the HTML export, with which arguments, and what
// the user reads when there is none.
#include "report/ExportOpener.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace velbo;

namespace {

enum class Command { Spreadsheet, WordProcessor };

struct OpenCase
{
    const char *name;
    Command command;
    QStringList installed;   // programs the finder knows
    QString program;         // expected program, empty when none is started
    QStringList switches;    // expected arguments before the file
    QString messagePart;     // expected in the message when nothing is started
};

class OpenExport : public ::testing::TestWithParam<OpenCase> {};

TEST_P(OpenExport, StartsTheInstalledProgramWithTheFileAsOneArgument)
{
    const OpenCase &c = GetParam();
    QTemporaryDir dir;
    // Blanks, quotes and a semicolon: a shell would split or run them.
    const QString file = dir.filePath(u"Mio \"doc\"; rm -rf x.htm"_s);
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();

    QString started;
    QStringList arguments;
    ExportOpener opener;
    opener.setFinder([&](const QString &name) {
        return c.installed.contains(name) ? u"/usr/bin/"_s + name : QString();
    });
    opener.setStarter([&](const QString &program, const QStringList &args, QString *) {
        started = program;
        arguments = args;
        return true;
    });
    const QString message = c.command == Command::Spreadsheet ? opener.openInSpreadsheet(file)
                                                              : opener.openInWordProcessor(file);
    if (c.program.isEmpty()) {
        EXPECT_TRUE(started.isEmpty());
        EXPECT_TRUE(message.contains(c.messagePart)) << message.toStdString();
        EXPECT_TRUE(message.contains(file)) << message.toStdString();
    } else {
        EXPECT_TRUE(message.isEmpty()) << message.toStdString();
        EXPECT_EQ(started, u"/usr/bin/"_s + c.program);
        EXPECT_EQ(arguments, c.switches + QStringList{file});
    }
}

INSTANTIATE_TEST_SUITE_P(Installed, OpenExport, ::testing::Values(
    OpenCase{"CalcDirect", Command::Spreadsheet, {u"localc"_s, u"soffice"_s}, u"localc"_s, {}, {}},
    OpenCase{"CalcThroughOffice", Command::Spreadsheet, {u"soffice"_s}, u"soffice"_s, {u"--calc"_s}, {}},
    OpenCase{"NoSpreadsheet", Command::Spreadsheet, {u"lowriter"_s}, {}, {}, u"foglio di calcolo"_s},
    OpenCase{"WriterDirect", Command::WordProcessor, {u"lowriter"_s, u"soffice"_s}, u"lowriter"_s, {}, {}},
    OpenCase{"WriterThroughOffice", Command::WordProcessor, {u"soffice"_s}, u"soffice"_s, {u"--writer"_s}, {}},
    OpenCase{"NoWordProcessor", Command::WordProcessor, {u"localc"_s}, {}, {}, u"videoscrittura"_s}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(OpenExport, SaysWhyWhenTheProgramCannotStartOrTheFileIsMissing)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(u"Doc.htm"_s);
    ExportOpener opener;
    opener.setFinder([](const QString &name) { return u"/opt/"_s + name; });
    bool tried = false;
    opener.setStarter([&](const QString &, const QStringList &, QString *error) {
        tried = true;
        *error = u"permesso negato"_s;
        return false;
    });
    opener.setUrlOpener([&](const QUrl &) {
        tried = true;
        return false;
    });

    // No export written yet: nothing is started.
    EXPECT_TRUE(opener.openInSpreadsheet(file).contains(file));
    EXPECT_TRUE(opener.openWithDesktop(file).contains(file));
    EXPECT_FALSE(tried);

    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    const QString failed = opener.openInWordProcessor(file);
    EXPECT_TRUE(failed.contains(u"/opt/lowriter"_s)) << failed.toStdString();
    EXPECT_TRUE(failed.contains(u"permesso negato"_s)) << failed.toStdString();
    EXPECT_TRUE(opener.openWithDesktop(file).contains(u"HTML"_s));
}

TEST(OpenExport, AsksTheDesktopForTheFileItself)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(u"con spazi/Doc #1.htm"_s);
    ASSERT_TRUE(QDir().mkpath(dir.filePath(u"con spazi"_s)));
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    ExportOpener opener;
    QUrl asked;
    opener.setUrlOpener([&](const QUrl &url) {
        asked = url;
        return true;
    });
    EXPECT_TRUE(opener.openWithDesktop(file).isEmpty());
    EXPECT_TRUE(asked.isLocalFile());
    EXPECT_EQ(asked.toLocalFile(), file);
}

} // namespace
