#include "calc/ResultsListing.h"

#include "app/Numbers.h"
#include "calc/UnitLabels.h"

#include <algorithm>

namespace velbo {

using namespace Qt::StringLiterals;

const QString ResultsListing::SpanTitleMarker = u"campata"_s;
const QString ResultsListing::SeparatorMarker = u"vuoto"_s;
const QColor ResultsListing::SpanTitleColor = QColor(255, 128, 0);

namespace {

void setHeaders(TextGrid &grid, const QStringList &headers, const QList<int> &widths)
{
    for (int c = 0; c < grid.cols(); ++c) {
        grid.setText(0, c, headers.value(c));
        grid.setColWidth(c, widths[c]);
    }
}

} // namespace

ResultsListing::ResultsListing()
    : m_grids{TextGrid(7), TextGrid(2), TextGrid(2), TextGrid(2), TextGrid(8)}
{
    const int wide = 1750;
    setHeaders(m_grids[0],
               {u"Campata"_s, u"Luce (m)"_s, u"Larghezza anima (cm)"_s, u"Altezza totale (cm)"_s,
                u"Sporgenza ala (cm)"_s, u"Spessore ala (cm)"_s, u"Momento d'inerzia (m4)"_s},
               {1000, wide, wide, wide, wide, wide, wide});
    setHeaders(m_grids[1], {u"Campata"_s, u"Carico"_s}, {1000, wide});
    setHeaders(m_grids[2], {u"Appoggio"_s, u"Momento"_s}, {1000, wide});
    setHeaders(m_grids[3], {u"Nodo"_s, u"Rotazione"_s}, {1000, wide});
    // The marker column is one twip wide so that it cannot be seen.
    setHeaders(m_grids[4], {}, {1300, 1690, 1690, 1690, 1690, 1690, 1690, 1});
}

QStringList ResultsListing::hypotheses()
{
    // Values start at column 26 of each line.
    return {
        QString(),
        u"Schema geometrico:       aste rettilinee a sezione costante, rettangolare o a T."_s,
        u"Vincoli esterni:         appoggi fissi."_s,
        u"Tipi di carico ammessi:  carichi uniformemente distribuiti sulle travi (positivi"_s,
        u"                              se diretti verso il basso);"_s,
        u"                         momenti concentrati sugli appoggi (positivi se orari)."_s,
        QString(),
        u"Convenzione dei segni per i risultati :"_s,
        u"     rotazione:          positiva se oraria;"_s,
        u"     momento flettente:  positivo se tende le fibre inferiori;"_s,
        u"     taglio:             positivo se diretto verso il basso,  come azione  sulla"_s,
        u"                              faccia di normale uscente verso destra."_s,
        QString(),
        QString(),
    };
}

QString ResultsListing::gridTitle(int n)
{
    switch (n) {
    case 1: return u"DATI GEOMETRICI ED ELASTICI"_s;
    case 2: return u"CARICHI UNIFORMI"_s;
    case 3: return u"MOMENTI CONCENTRATI"_s;
    case 4: return u"ROTAZIONE DEI NODI"_s;
    case 5: return u"CARATTERISTICHE  DI SOLLECITAZIONE"_s;
    }
    return {};
}

void ResultsListing::fill(const BeamModel &beam, const BeamResults &results, const QLocale &locale)
{
    const int n = int(results.spans.size());
    const UnitLabels units = unitLabels(beam.unitSystem);
    auto number = [&](double value, QStringView mask) { return formatMask(value, mask, locale); };

    m_list = hypotheses();
    m_warnings = results.warnings;

    TextGrid &geometry = m_grids[0];
    geometry.setRows(1);
    for (int i = 1; i <= n; ++i) {
        const SpanEntry s = beam.span(i);
        geometry.appendRow(QStringList{
            QString::number(i), number(s.length, u"#0.00"), number(s.webWidth, u"#0.0"),
            number(s.totalHeight, u"#0.0"), number(s.flangeOverhang, u"#0.0"),
            number(s.flangeThickness, u"#0.0"), number(results.spans[i - 1].inertia, u"#0.000000")});
    }

    TextGrid &loads = m_grids[1];
    loads.setRows(1);
    loads.setText(0, 1, u"Carico ("_s + units.load + u')');
    for (int i = 1; i <= n; ++i)
        loads.appendRow(QStringList{QString::number(i), number(beam.span(i).characteristicLoad(), units.smallMask)});

    TextGrid &moments = m_grids[2];
    moments.setRows(1);
    moments.setText(0, 1, u"Momento ("_s + units.moment + u')');
    for (int k = 1; k <= n + 1; ++k)
        moments.appendRow(QStringList{QString::number(k), number(beam.supportMoment(k), units.smallMask)});

    TextGrid &rotations = m_grids[3];
    rotations.setRows(1);
    for (int k = 1; k <= int(results.rotation.size()); ++k)
        rotations.appendRow(QStringList{QString::number(k), number(results.rotation[k - 1], u"0.000000")});

    TextGrid &forces = m_grids[4];
    forces.setRows(1);
    const QString blank;
    const QString metres = u" m"_s, moment = u' ' + units.moment, force = u' ' + units.force;
    for (int i = 1; i <= n; ++i) {
        const SpanResults &r = results.spans[i - 1];
        QStringList abscissae{u"Ascissa"_s};
        QStringList bending{u"Momento"_s};
        QStringList shear{u"Taglio"_s};
        for (int j = 0; j < StationCount; ++j) {
            abscissae << number(r.stationAbscissa[j], u"########0.00") + metres;
            // Station 0 is the start of the span: its end moment and shear.
            bending << number(j == 0 ? r.momentLeft : r.stationMoment[j], u"########0.00") + moment;
            shear << number(j == 0 ? r.shearLeft : r.stationShear[j], u"########0.00") + force;
        }
        abscissae << blank;
        bending << blank;
        shear << blank;
        forces.appendRow(QStringList{u"CAMPATA "_s + QString::number(i), blank, blank, blank,
                                     blank, blank, blank, SpanTitleMarker});
        forces.appendRow(abscissae);
        forces.appendRow(bending);
        forces.appendRow(shear);
        forces.appendRow(QStringList{blank, blank, blank, blank, blank, blank, blank, SeparatorMarker});
    }
    for (int row = 1; row < forces.rows(); ++row) {
        if (forces.text(row, MarkerColumn).trimmed() != SpanTitleMarker)
            continue;
        for (int c = 0; c < forces.cols(); ++c)
            forces.setColor(row, c, SpanTitleColor);
    }
}

QString ResultsListing::plainText() const
{
    QString text;
    writePlainText([&text](const QString &line) { text += line; });
    return text;
}

void ResultsListing::writePlainText(const std::function<void(const QString &)> &out) const
{
    for (const QString &line : m_list)
        out(line + u'\n');

    for (int g = 1; g <= 5; ++g) {
        const TextGrid &table = grid(g);
        const bool forces = g == 5;
        const int cols = forces ? MarkerColumn : table.cols();
        auto marker = [&](int row) { return forces ? table.text(row, MarkerColumn).trimmed() : QString(); };
        auto cellsOf = [&](int row) {
            QStringList cells;
            for (int c = 0; c < cols; ++c)
                cells << table.text(row, c);
            return cells;
        };

        bool header = false;
        for (int c = 0; c < cols; ++c)
            header = header || !table.text(0, c).isEmpty();

        QList<qsizetype> widths(cols, 0);
        for (int row = header ? 0 : 1; row < table.rows(); ++row) {
            if (!marker(row).isEmpty())
                continue;
            for (int c = 0; c < cols; ++c)
                widths[c] = std::max(widths[c], table.text(row, c).size());
        }

        if (g > 1)
            out(u"\n"_s);
        out(gridTitle(g) + u'\n');
        for (int row = header ? 0 : 1; row < table.rows(); ++row) {
            const QString kind = marker(row);
            if (kind == SpanTitleMarker)
                out(table.text(row, 0) + u'\n');
            else if (kind == SeparatorMarker)
                out(u"\n"_s);
            else
                out(alignedRow(cellsOf(row), widths) + u'\n');
        }
    }
}

} // namespace velbo
