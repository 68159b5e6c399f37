#include "calc/DesignListing.h"

#include "app/Numbers.h"
#include "calc/ResultsListing.h"
#include "calc/UnitLabels.h"

namespace velbo {

using namespace Qt::StringLiterals;

namespace {

void setRow(TextGrid &grid, int row, const QStringList &cells)
{
    for (int c = 0; c < cells.size() && c < grid.cols(); ++c)
        grid.setText(row, c, cells[c]);
}

} // namespace

DesignListing::DesignListing() : m_grids{TextGrid(4), TextGrid(10), TextGrid(6)}
{
    const int widths[][10] = {{1000, 1750, 1750, 1750},
                              {1000, 1450, 800, 1200, 800, 900, 1450, 800, 1450, 800},
                              {1000, 1000, 1750, 1750, 1750, 1750}};
    for (int g = 0; g < 3; ++g)
        for (int c = 0; c < m_grids[g].cols(); ++c)
            m_grids[g].setColWidth(c, widths[g][c]);
}

QString DesignListing::gridTitle(int n)
{
    switch (n) {
    case 1: return u"REAZIONI VINCOLARI"_s;
    case 2: return u"MASSIMI IN CAMPATA"_s;
    case 3: return u"INVILUPPO SLU"_s;
    }
    return {};
}

void DesignListing::fill(const BeamModel &beam, const DesignResults &design, const QString &site,
                         const QDate &date, const QLocale &locale)
{
    const UnitLabels u = unitLabels(beam.unitSystem);
    auto number = [&](double value, int decimals = 2) { return formatFixed(value, decimals, locale); };
    auto factor = [&](double value) { return formatNumber(value, locale); };
    const PartialFactors &f = beam.factors;
    m_computed = design.computed;

    m_header = {u"Cantiere: "_s + site,
                u"Trave: "_s + beam.title,
                u"Data: "_s + locale.toString(date, u"dd/MM/yyyy"_s),
                u"Sistema di misura: "_s + u.system + u" (momenti "_s + u.moment + u", forze "_s + u.force + u')',
                u"Modulo elastico: "_s + formatNumber(beam.modulus, locale) + u' ' + u.modulus,
                u"Coefficienti parziali SLU (sfavorevole / favorevole): G1 "_s + factor(f.gammaG1) + u" / "_s +
                    factor(f.gammaG1Fav) + u"; G2 "_s + factor(f.gammaG2) + u" / "_s + factor(f.gammaG2Fav) +
                    u"; Q "_s + factor(f.gammaQ) + u" / "_s + factor(f.gammaQFav)};
    QStringList ends;
    for (BeamEnd end : {LeftEnd, RightEnd}) {
        const QString side = end == LeftEnd ? u"sinistro"_s : u"destro"_s;
        if (beam.restraints[end] == EndRestraint::Fixed)
            ends << u"estremo "_s + side + u" incastrato"_s;
        if (beam.cantilevers[end].present())
            ends << u"sbalzo "_s + side + u" di "_s + number(beam.cantilevers[end].length) + u" m"_s;
    }
    if (!ends.isEmpty())
        m_header << u"Vincoli: "_s + ends.join(u"; "_s);
    // Room for "SBALZO SX" where the span numbers stand; the maxima, as
    // wide as the page, take it from their three moment columns.
    const bool anyCantilever = design.cantilevers[LeftEnd] || design.cantilevers[RightEnd];
    m_grids[2].setColWidth(0, anyCantilever ? 1300 : 1000);
    m_grids[1].setColWidth(0, anyCantilever ? 1300 : 1000);
    for (int c : {1, 6, 8})
        m_grids[1].setColWidth(c, anyCantilever ? 1350 : 1450);

    const QString m = u" ("_s + u.moment + u')', v = u" ("_s + u.force + u')';
    TextGrid &reactions = m_grids[0];
    reactions.setRows(1);
    setRow(reactions, 0, {u"Appoggio"_s, u"R car."_s + v, u"R SLU max"_s + v, u"R SLU min"_s + v});
    TextGrid &maxima = m_grids[1];
    maxima.setRows(1);
    setRow(maxima, 0, {u"Campata"_s, u"M max"_s + m, u"x (m)"_s, u"f max (mm)"_s, u"x (m)"_s, u"L/f"_s,
                       u"M SLU max"_s + m, u"x (m)"_s, u"M SLU min"_s + m, u"x (m)"_s});
    TextGrid &envelope = m_grids[2];
    envelope.setRows(1);
    setRow(envelope, 0, {u"Campata"_s, u"x (m)"_s, u"M max"_s + m, u"M min"_s + m, u"V max"_s + v,
                         u"V min"_s + v});
    if (!design.computed)
        return;

    for (qsizetype k = 0; k < design.reactions.size(); ++k)
        reactions.appendRow(QStringList{QString::number(k + 1), number(design.reactions[k]),
                                        number(design.ultimate.reactionsMax.value(k)),
                                        number(design.ultimate.reactionsMin.value(k))});
    // A cantilever's deflection is its tip's, up or down; a span's the
    // largest downward one.
    auto member = [&](const QString &name, const CharacteristicSpan &c, const UltimateSpan &uls, bool tip) {
        const bool deflects = tip ? c.maxDeflection.value != 0 : c.maxDeflection.value > 0;
        maxima.appendRow(QStringList{
            name, number(c.maxMoment.value), number(c.maxMoment.x),
            number(c.maxDeflection.value), deflects ? number(c.maxDeflection.x) : u"-"_s,
            c.spanOverDeflection > 0 ? number(c.spanOverDeflection, 0) : u"-"_s, number(uls.maxMoment.value),
            number(uls.maxMoment.x), number(uls.minMoment.value), number(uls.minMoment.x)});
        for (int j = 0; j < EnvelopeStationCount; ++j) {
            const EnvelopeStation &s = uls.stations[size_t(j)];
            envelope.appendRow(QStringList{j == 0 ? name : QString(), number(s.x),
                                           number(s.momentMax), number(s.momentMin), number(s.shearMax),
                                           number(s.shearMin)});
        }
    };
    auto cantilever = [&](BeamEnd end) {
        if (design.cantilevers[end] && design.ultimate.cantilevers[end])
            member(ResultsListing::cantileverName(end), *design.cantilevers[end], *design.ultimate.cantilevers[end],
                   true);
    };
    cantilever(LeftEnd);
    for (qsizetype i = 0; i < design.spans.size(); ++i)
        member(QString::number(i + 1), design.spans[i], design.ultimate.spans[i], false);
    cantilever(RightEnd);
}

QString DesignListing::plainText() const
{
    QString out;
    for (const QString &line : m_header)
        out += line + u'\n';
    for (int g = 1; g <= 3; ++g) {
        const TextGrid &table = grid(g);
        out += u'\n' + gridTitle(g) + u'\n';
        QList<qsizetype> widths(table.cols(), 0);
        for (int r = 0; r < table.rows(); ++r)
            for (int c = 0; c < table.cols(); ++c)
                widths[c] = std::max(widths[c], table.text(r, c).size());
        for (int r = 0; r < table.rows(); ++r) {
            QStringList cells;
            for (int c = 0; c < table.cols(); ++c)
                cells << table.text(r, c);
            out += alignedRow(cells, widths) + u'\n';
        }
    }
    return out;
}

} // namespace velbo
