// The design listing: what the engineer carries into the next calculation,
// as texts for the results window, the printed report and the export.
//
// header() names the site, the beam, the date, the unit system, the modulus
// and the partial factors used.  Three grids follow, each with its header
// row 0 and the unit in every heading, so that every number is a cell of
// its own:
//   - reactions(): per support the characteristic reaction and the largest
//     and smallest of the ultimate-limit-state envelope; for a beam with a
//     fixed end, three more columns with the moment at the wall the same
//     way ("-" at the other supports);
//   - maxima(): per span the largest characteristic moment and where, the
//     largest downward and the largest upward deflection of the
//     serviceability envelope and where ("-" where there is none), L/f of
//     the larger of the two, and the largest and smallest moment of the SLU
//     envelope and where;
//   - envelope(): per span its 21 stations with the SLU envelope of moment
//     and shear; the span's number stands in column 0 of its first station.
// Numbers are written with the locale given to fill(), without grouping.  A
// part of the design values that could not be computed (a value past the
// range of doubles) shows "-" in its cells, and warnings() says why.
#pragma once

#include "calc/BeamModel.h"
#include "calc/BeamResults.h"
#include "calc/DesignResults.h"
#include "calc/TextGrid.h"

#include <QDate>
#include <QLocale>
#include <QStringList>

namespace velbo {

class DesignListing
{
public:
    DesignListing();

    void fill(const BeamModel &beam, const DesignResults &design, const QString &site, const QDate &date,
              const QLocale &locale = QLocale());

    // True when the design values could be computed, be it only in part (a
    // sound calculation).
    bool computed() const { return m_computed; }
    // The parts left out, one line each; empty when every one was computed.
    const QStringList &warnings() const { return m_warnings; }
    const QStringList &header() const { return m_header; }
    const TextGrid &reactions() const { return m_grids[0]; }
    const TextGrid &maxima() const { return m_grids[1]; }
    const TextGrid &envelope() const { return m_grids[2]; }
    // Grid n, 1 to 3, and its title.
    const TextGrid &grid(int n) const { return m_grids[n - 1]; }
    static QString gridTitle(int n);
    // Rows of the envelope grid per span: a span's block never splits.
    static constexpr int EnvelopeRowsPerSpan = EnvelopeStationCount;

    // The header, then each grid under its title, columns aligned.
    QString plainText() const;

private:
    bool m_computed = false;
    QStringList m_warnings;
    QStringList m_header;
    TextGrid m_grids[3];
};

} // namespace velbo
