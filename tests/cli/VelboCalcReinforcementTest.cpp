// velbo-calc's reinforcement: the "rc" key of the JSON results for a beam
// without warnings, the typed groups kept as typed and checked, a station
// that fails said on standard error, a stored beam's typed groups read
// from the data file as the same groups in JSON give them; the bar list;
// typed values held to their rules, in JSON and in the file alike.
#include "CalcProcess.h"
#include "store/Database.h"
#include "store/SqliteUtil.h"
#include "support/QtPrinters.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace velbo;
using namespace velbo::test;
using namespace Qt::StringLiterals;

namespace {

QJsonObject threeSpans()
{
    QFile source(data("three_spans.json"));
    source.open(QIODevice::ReadOnly);
    return QJsonDocument::fromJson(source.readAll()).object();
}

QJsonObject run(const QJsonObject &beam, Outcome *outcome = nullptr)
{
    const Outcome r = velboCalc({u"--json"_s, u"-"_s}, QJsonDocument(beam).toJson());
    EXPECT_EQ(r.exitCode, 0) << r.err.constData();
    if (outcome)
        *outcome = r;
    return QJsonDocument::fromJson(r.out).object();
}

} // namespace

TEST(VelboCalcReinforcement, EveryMemberAndSupportWithTwentyOneStations)
{
    QJsonObject beam = threeSpans();
    beam[u"cantilevers"_s] = QJsonObject{{u"right"_s, QJsonObject{{u"length"_s, 1.5}, {u"webWidth"_s, 30},
                                                                 {u"totalHeight"_s, 50}, {u"load"_s, 12}}}};
    Outcome outcome;
    const QJsonObject root = run(beam, &outcome);
    EXPECT_EQ(outcome.err, QByteArray());
    const QJsonObject rc = root[u"rc"_s].toObject();
    ASSERT_FALSE(rc.isEmpty());
    EXPECT_EQ(rc[u"concrete"_s], u"C25/30"_s);
    EXPECT_EQ(rc[u"fck"_s], 25);
    EXPECT_EQ(rc[u"cover"_s], 3.5);
    EXPECT_EQ(rc[u"aggregate"_s], 20);
    EXPECT_EQ(rc[u"supports"_s].toArray().size(), 4);
    const QJsonArray spans = rc[u"spans"_s].toArray();
    ASSERT_EQ(spans.size(), 3);
    const QJsonObject cantilevers = rc[u"cantilevers"_s].toObject();
    EXPECT_EQ(cantilevers.keys(), QStringList{u"right"_s});
    QList<QJsonObject> members;
    for (const QJsonValue &s : spans)
        members << s.toObject();
    members << cantilevers[u"right"_s].toObject();
    for (const QJsonObject &m : members) {
        const QJsonArray stations = m[u"stations"_s].toArray();
        ASSERT_EQ(stations.size(), 21);
        for (const QJsonValue &v : stations) {
            const QJsonObject st = v.toObject();
            // What the checks say, read from the station itself.
            EXPECT_GE(st[u"resistingMomentPos"_s].toDouble(), st[u"momentMax"_s].toDouble() - 1e-9);
            EXPECT_LE(st[u"resistingMomentNeg"_s].toDouble(), std::min(0.0, st[u"momentMin"_s].toDouble()) + 1e-9);
            EXPECT_GE(st[u"shearResistance"_s].toDouble(), std::abs(st[u"shear"_s].toDouble()));
            EXPECT_GE(st[u"cotTheta"_s].toDouble(), 1);
            EXPECT_LE(st[u"cotTheta"_s].toDouble(), 2.5);
        }
        EXPECT_TRUE(m[u"ok"_s].toBool());
    }
    EXPECT_TRUE(rc[u"ok"_s].toBool());
    EXPECT_TRUE(rc[u"warnings"_s].toArray().isEmpty());
    // The rc key stands before the warnings of the calculation.
    EXPECT_LT(outcome.out.indexOf("\"rc\""), outcome.out.lastIndexOf("\"warnings\""));
}

TEST(VelboCalcReinforcement, ATypedGroupIsKeptAndAFailingStationSaid)
{
    QJsonObject beam = threeSpans();
    beam[u"concrete"_s] = u"C30/37"_s;
    beam[u"reinforcement"_s] = QJsonObject{
        {u"spans"_s, QJsonArray{QJsonObject{{u"bottom"_s, QJsonObject{{u"count"_s, 1}, {u"diameter"_s, 8}}}}}}};
    Outcome outcome;
    const QJsonObject rc = run(beam, &outcome)[u"rc"_s].toObject();
    EXPECT_EQ(rc[u"concrete"_s], u"C30/37"_s);
    const QJsonObject first = rc[u"spans"_s].toArray()[0].toObject();
    EXPECT_EQ(first[u"bottom"_s].toObject(), (QJsonObject{{u"count"_s, 1}, {u"diameter"_s, 8},
                                                        {u"layers"_s, QJsonArray{1, 0}},
                                                        {u"typed"_s, QJsonArray{u"count"_s, u"diameter"_s}}}));
    EXPECT_FALSE(first[u"ok"_s].toBool());
    EXPECT_FALSE(rc[u"ok"_s].toBool());
    const QJsonArray warnings = rc[u"warnings"_s].toArray();
    ASSERT_FALSE(warnings.isEmpty());
    for (const QJsonValue &w : warnings) {
        // A station, or a stretch between stations named by its ends.
        EXPECT_TRUE(w.toString().contains(u"NON VERIFICATA"_s) || w.toString().contains(u", da x = "_s))
            << qPrintable(w.toString());
        // Said with the decimal point of the run's locale (C).
        const QString said = QString(w.toString()).replace(QRegularExpression(u"(\\d),(\\d)"_s), u"\\1.\\2"_s);
        EXPECT_TRUE(outcome.err.contains(said.toUtf8())) << qPrintable(said);
    }
    EXPECT_TRUE(warnings[0].toString().startsWith(u"Campata 1"_s)) << qPrintable(warnings[0].toString());
    // The other spans are proposed as before.
    EXPECT_TRUE(rc[u"spans"_s].toArray()[1].toObject()[u"ok"_s].toBool());
}

TEST(VelboCalcReinforcement, ABeamWithWarningsKeepsItsOutput)
{
    QJsonObject beam = threeSpans();
    QJsonArray spans = beam[u"spans"_s].toArray();
    QJsonObject first = spans[0].toObject();
    first[u"length"_s] = 0; // no span: the calculation warns
    spans[0] = first;
    beam[u"spans"_s] = spans;
    const QJsonObject root = run(beam);
    EXPECT_FALSE(root[u"warnings"_s].toArray().isEmpty());
    EXPECT_FALSE(root.contains(u"rc"_s));
}

TEST(VelboCalcReinforcement, AStoredBeamsTypedGroupsAreTheSameAsInJson)
{
    QTemporaryDir home;
    ASSERT_TRUE(QDir().mkpath(home.filePath(u"Velbo"_s)));
    const QString path = home.filePath(u"Velbo/Dati.db"_s);
    const QString id = storeThreeSpanBeam(path, u"Trave di prova"_s);
    {
        auto db = Database::open(path);
        // The second span (numbered 7) and the third support; the beam's own.
        sqlite::exec(db->handle(),
                     u"UPDATE Velbo SET Calcestruzzo = 'C32/40', Copriferro = 3.5, DiamInf = 20, \"SupCont-N\" = 3;"
                     "UPDATE Campate SET \"Inf-N\" = 6, \"Staffe-PassoCentr\" = 15 WHERE CampataN = 7;"
                     "UPDATE Appoggio SET \"Sup-N\" = 5, \"Sup-LungDx\" = 2.4 WHERE NumAppoggio = 3;"
                     "INSERT INTO Cantiere (ID, Descrizione) VALUES (1, 'Via Roma 3')"_s);
    }
    QJsonObject beam = threeSpans();
    beam[u"concrete"_s] = u"C32/40"_s;
    beam[u"cover"_s] = 3.5;
    beam[u"barDiameters"_s] = QJsonObject{{u"bottom"_s, 20}};
    beam[u"reinforcement"_s] = QJsonObject{
        {u"continuousTop"_s, QJsonObject{{u"count"_s, 3}}},
        {u"spans"_s, QJsonArray{QJsonObject{},
                                QJsonObject{{u"bottom"_s, QJsonObject{{u"count"_s, 6}}},
                                            {u"stirrups"_s, QJsonObject{{u"spacingMiddle"_s, 15}}}}}},
        {u"supports"_s, QJsonArray{QJsonObject{}, QJsonObject{},
                                   QJsonObject{{u"top"_s, QJsonObject{{u"count"_s, 5}, {u"lengthRight"_s, 2.4}}}}}}};
    const QJsonObject fromJson = run(beam)[u"rc"_s].toObject();
    const Outcome stored = velboCalc({u"--json"_s, u"--db"_s, path, u"--beam"_s, id});
    ASSERT_EQ(stored.exitCode, 0) << stored.err.constData();
    const QJsonObject fromFile = QJsonDocument::fromJson(stored.out).object()[u"rc"_s].toObject();
    EXPECT_EQ(fromFile, fromJson);
    EXPECT_EQ(fromFile[u"spans"_s].toArray()[1].toObject()[u"bottom"_s].toObject()[u"count"_s], 6);
    EXPECT_EQ(fromFile[u"supports"_s].toArray()[2].toObject()[u"top"_s].toObject()[u"lengthRight"_s], 2.4);
    EXPECT_EQ(fromFile[u"continuousTop"_s].toObject()[u"count"_s], 3);

    // The beam within its site: the same "rc", and the listing's section
    // with the typed groups marked.
    const Outcome site = velboCalc({u"--json"_s, u"--db"_s, path, u"--site"_s, u"1"_s});
    ASSERT_EQ(site.exitCode, 0) << site.err.constData();
    const QJsonArray beams = QJsonDocument::fromJson(site.out).object()[u"beams"_s].toArray();
    ASSERT_EQ(beams.size(), 1);
    EXPECT_EQ(beams[0].toObject()[u"rc"_s].toObject(), fromJson);
    const Outcome listing = velboCalc({u"--db"_s, path, u"--site"_s, u"1"_s});
    ASSERT_EQ(listing.exitCode, 0) << listing.err.constData();
    const QString text = QString::fromUtf8(listing.out);
    // The groups as laid: six of 20 and five of 16 beside three continuous
    // ones, in one layer or two.
    auto laid = [](const QJsonObject &group, const char16_t *diameter) {
        const QJsonArray layers = group[u"layers"_s].toArray();
        const int first = layers[0].toInt(), second = layers[1].toInt();
        return second > 0 ? u"%1+%2Ø%3 su due strati*"_s.arg(first).arg(second).arg(QString::fromUtf16(diameter))
                          : u"%1Ø%2*"_s.arg(first).arg(QString::fromUtf16(diameter));
    };
    const QString bottom = laid(fromFile[u"spans"_s].toArray()[1].toObject()[u"bottom"_s].toObject(), u"20");
    const QString top = laid(fromFile[u"supports"_s].toArray()[2].toObject()[u"top"_s].toObject(), u"16");
    for (const QString &expected : {u"VERIFICHE SLU — CEMENTO ARMATO"_s, bottom, top, u"DISTINTA DEI FERRI"_s})
        EXPECT_TRUE(text.contains(expected)) << expected.toStdString();
}

// The bar list with its weights, and in each group the fields typed.
TEST(VelboCalcReinforcement, TheBarListAndWhatWasTypedInEachGroup)
{
    QJsonObject beam = threeSpans();
    beam[u"reinforcement"_s] = QJsonObject{
        {u"spans"_s, QJsonArray{QJsonObject{}, QJsonObject{{u"stirrups"_s, QJsonObject{{u"spacingMiddle"_s, 15},
                                                                                    {u"legs"_s, 4}}}}}},
        {u"supports"_s, QJsonArray{QJsonObject{}, QJsonObject{{u"top"_s, QJsonObject{{u"lengthLeft"_s, 1.5}}}}}}};
    const QJsonObject rc = run(beam)[u"rc"_s].toObject();
    const QJsonArray spans = rc[u"spans"_s].toArray();
    EXPECT_EQ(spans[0].toObject()[u"bottom"_s].toObject()[u"typed"_s].toArray(), QJsonArray{});
    EXPECT_EQ(spans[1].toObject()[u"stirrups"_s].toObject()[u"typed"_s].toArray(),
              (QJsonArray{u"legs"_s, u"spacingMiddle"_s}));
    EXPECT_EQ(rc[u"supports"_s].toArray()[1].toObject()[u"top"_s].toObject()[u"typed"_s].toArray(),
              QJsonArray{u"lengthLeft"_s});
    EXPECT_EQ(rc[u"continuousTop"_s].toObject()[u"typed"_s].toArray(), QJsonArray{});

    const QJsonArray list = rc[u"barList"_s].toArray();
    ASSERT_FALSE(list.isEmpty());
    double total = 0;
    bool continuous = false, stirrupsOfSpan2 = false;
    for (const QJsonValue &v : list) {
        const QJsonObject e = v.toObject();
        EXPECT_EQ(e.keys(), (QStringList{u"count"_s, u"description"_s, u"diameter"_s, u"length"_s, u"weight"_s}));
        const double d = e[u"diameter"_s].toDouble();
        // 7850 kg/m³ of steel over π·φ²/4.
        EXPECT_NEAR(e[u"weight"_s].toDouble(),
                    e[u"count"_s].toDouble() * e[u"length"_s].toDouble() * 7850 * 3.14159265358979 * d * d / 4e6,
                    1e-9 * e[u"weight"_s].toDouble());
        total += e[u"weight"_s].toDouble();
        const QString description = e[u"description"_s].toString();
        if (description == u"Ferri superiori continui"_s) {
            continuous = true;
            EXPECT_DOUBLE_EQ(e[u"length"_s].toDouble(), 5 + 6.127 + 4.5);
        }
        stirrupsOfSpan2 = stirrupsOfSpan2 || description == u"Campata 2: staffe"_s;
    }
    EXPECT_TRUE(continuous && stirrupsOfSpan2);
    EXPECT_NEAR(rc[u"totalWeight"_s].toDouble(), total, 1e-9 * total);
}

// A typed value that breaks a rule: refused naming its field and value,
// exit 2 and nothing on standard output.
TEST(VelboCalcReinforcement, ATypedValueThatBreaksARuleIsRefusedNamingItsField)
{
    const QJsonObject nothing;
    auto spanStirrups = [](const QJsonObject &stirrups) {
        return QJsonObject{{u"spans"_s, QJsonArray{QJsonObject{{u"stirrups"_s, stirrups}}}}};
    };
    const struct
    {
        const char *name;
        QJsonObject reinforcement;
        QString said;
    } cases[] = {
        {"1000 legs", spanStirrups({{u"legs"_s, 1000}}),
         u"il campo \"reinforcement.spans[0].stirrups.legs\" vale 1000: le staffe hanno da 1 a 6 bracci"_s},
        {"Ø40 every 0.01 cm", spanStirrups({{u"diameter"_s, 40}, {u"spacingEnd"_s, 0.01}}),
         u"il campo \"reinforcement.spans[0].stirrups.spacingEnd\" vale 0,01: il passo delle staffe è di almeno "
         u"6 cm, il loro diametro (Ø40) più 20 mm"_s},
        {"a zone of 20 m in a 5 m span", spanStirrups({{u"lengthRight"_s, 20}}),
         u"il campo \"reinforcement.spans[0].stirrups.lengthRight\" vale 20: una zona d'estremità non supera la "
         u"campata 1 (lunga 5 m)"_s},
        {"two zones longer than the span", spanStirrups({{u"lengthLeft"_s, 2.5}, {u"lengthRight"_s, 2.6}}),
         u"il campo \"reinforcement.spans[0].stirrups.lengthRight\" vale 2,6: le due zone d'estremità insieme, "
         u"2,5 + 2,6 m, non superano la campata 1 (lunga 5 m)"_s},
        {"support bars of 1e6 m",
         QJsonObject{{u"supports"_s, QJsonArray{nothing, QJsonObject{{u"top"_s, QJsonObject{{u"lengthRight"_s, 1e6}}}}}}},
         u"il campo \"reinforcement.supports[1].top.lengthRight\" vale 1000000: i ferri entrano nella campata 2 "
         u"(lunga 6,127 m) e non vanno oltre la sua fine"_s},
        {"no continuous top bars", QJsonObject{{u"continuousTop"_s, QJsonObject{{u"count"_s, 0}}}},
         u"il campo \"reinforcement.continuousTop.count\" vale 0: i ferri superiori continui sono un numero intero "
         u"da 2 a 1000"_s},
        {"a diameter of 17", QJsonObject{{u"spans"_s, QJsonArray{nothing, nothing,
                                                                 QJsonObject{{u"bottom"_s, QJsonObject{{u"diameter"_s, 17}}}}}}},
         u"il campo \"reinforcement.spans[2].bottom.diameter\" vale 17: il diametro di una barra è uno di 6, 8"_s},
        {"a cover of 1e308 cm", nothing,
         u"il campo \"cover\" vale 1e+308: il copriferro è minore della metà dell'anima e dell'altezza di ogni "
         u"campata e sbalzo (campata 1: anima di 30 cm)"_s},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QJsonObject beam = threeSpans();
        beam[u"reinforcement"_s] = c.reinforcement;
        if (c.reinforcement.isEmpty())
            beam[u"cover"_s] = 1e308;
        const Outcome r = velboCalc({u"--json"_s, u"-"_s}, QJsonDocument(beam).toJson());
        EXPECT_EQ(r.exitCode, 2);
        EXPECT_TRUE(r.out.isEmpty());
        EXPECT_TRUE(QString::fromUtf8(r.err).contains(c.said)) << r.err.constData();
    }
}

// A stored value that breaks a rule, or that is no number: its beam is
// designed with nothing, the value named with its table and field, the
// file said to be sound (it is); a site says it as the beam's warning.
TEST(VelboCalcReinforcement, AStoredValueThatBreaksARuleIsNamedAndTheFileIsSound)
{
    QTemporaryDir home;
    const QString path = home.filePath(u"Dati.db"_s);
    const QString id = storeThreeSpanBeam(path, u"Trave di prova"_s);
    {
        auto db = Database::open(path);
        sqlite::exec(db->handle(), u"INSERT INTO Cantiere (ID, Descrizione) VALUES (1, 'Via Roma 3')"_s);
    }
    const struct
    {
        const char *sql;
        QString said;
    } cases[] = {
        {"UPDATE Campate SET \"Inf-N\" = 1.5 WHERE CampataN = 7",
         u"campata 2: il valore 1.5 del campo Inf-N (tabella Campate) non è accettabile: un numero di ferri è un "
         u"intero da 0 a 1000; il file dati è integro, va corretto il valore"_s},
        {"UPDATE Campate SET \"Inf-N\" = 'abc' WHERE CampataN = 3",
         u"campata 1: il valore \"abc\" del campo Inf-N (tabella Campate) non è accettabile: non è un numero"_s},
        {"UPDATE Campate SET \"Inf-Diam\" = 1e9 WHERE CampataN = 9",
         u"campata 3: il valore 1000000000 del campo Inf-Diam (tabella Campate) non è accettabile"_s},
        {"UPDATE Campate SET \"Staffe-Bracci\" = 1001 WHERE CampataN = 9",
         u"campata 3: il valore 1001 del campo Staffe-Bracci (tabella Campate)"_s},
    };
    // Each number with a decimal point, whichever separator its text uses.
    auto pointed = [](QString text) { return text.replace(QRegularExpression(u"(\\d),(\\d)"_s), u"\\1.\\2"_s); };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.sql);
        {
            auto db = Database::open(path);
            sqlite::exec(db->handle(), u"UPDATE Campate SET \"Inf-N\" = NULL, \"Inf-Diam\" = NULL, "
                                       u"\"Staffe-Bracci\" = NULL; "_s + QString::fromLatin1(c.sql));
        }
        const Outcome beam = velboCalc({u"--db"_s, path, u"--beam"_s, id});
        EXPECT_EQ(beam.exitCode, 2);
        EXPECT_TRUE(beam.out.isEmpty());
        const QString err = pointed(QString::fromUtf8(beam.err));
        EXPECT_TRUE(err.contains(u"Armature non progettate (file dati \"%1\"): Trave %2 \"Trave di prova\", "_s
                                     .arg(QDir::toNativeSeparators(path), id) + c.said))
            << beam.err.constData();
        EXPECT_FALSE(err.contains(u"danneggiato"_s));

        const Outcome site = velboCalc({u"--json"_s, u"--db"_s, path, u"--site"_s, u"1"_s});
        EXPECT_EQ(site.exitCode, 0) << site.err.constData();
        const QJsonObject rc =
            QJsonDocument::fromJson(site.out).object()[u"beams"_s].toArray()[0].toObject()[u"rc"_s].toObject();
        EXPECT_FALSE(rc[u"ok"_s].toBool());
        EXPECT_TRUE(rc[u"spans"_s].toArray().isEmpty());
        ASSERT_EQ(rc[u"warnings"_s].toArray().size(), 1);
        EXPECT_TRUE(pointed(rc[u"warnings"_s].toArray()[0].toString()).contains(c.said)) << site.out.constData();
        EXPECT_TRUE(QString::fromUtf8(site.err).contains(u"attenzione: Trave di prova: Armature non progettate: "_s))
            << site.err.constData();
    }
}
