// The results listing: the hypotheses of the method and five tables of
// results, as texts, ready for the results window, the printed report and
// velbo-calc.
//
// list1() holds the 14 lines of hypotheses and sign conventions; grid1() to
// grid5() the geometry with the moment of inertia, the uniform loads (G1,
// G2, Q and their total), the applied moments, the node rotations and the
// internal forces at six stations of every span; grid6() the point and partial loads, when the beam
// has any.  Row 0 of every grid is its header row and column 0 its header
// column.  Grid5 has five rows per span: the span's title (marker "campata"
// in column 7, coloured orange), abscissae, moments, shears and an empty
// separator (marker "vuoto"), and before the separator one row per point
// load with the shear just left and just right of it; the report reads the
// markers.  The cantilevers stand as spans "SBALZO SX" and "SBALZO DX"
// before the first span and after the last.  Every
// number is written with the locale passed to fill() through the masks of
// the listing.
#pragma once

#include "calc/BeamModel.h"
#include "calc/BeamResults.h"
#include "calc/TextGrid.h"

#include <QLocale>
#include <QStringList>

#include <functional>

namespace velbo {

class ResultsListing
{
public:
    // Markers of Grid5's column 7.
    static constexpr int MarkerColumn = 7;
    static const QString SpanTitleMarker; // "campata"
    static const QString SeparatorMarker; // "vuoto"
    static const QColor SpanTitleColor;   // orange

    // Headers and widths set, no content rows, an empty list.
    ResultsListing();

    // The 14 lines of hypotheses, the same for every beam.
    static QStringList hypotheses();

    // Empties the list of hypotheses (the start of a calculation does it
    // before the beam is solved).
    void clearList() { m_list.clear(); }

    // Writes the list and the five grids for the beam and its results,
    // replacing what an earlier calculation left.  The unit labels and masks
    // are the technical ones for unit system 1 and the international ones for
    // any other value, as the effective modulus is.
    void fill(const BeamModel &beam, const BeamResults &results,
              const QLocale &locale = QLocale());

    const QStringList &list1() const { return m_list; }
    const TextGrid &grid1() const { return m_grids[0]; }
    const TextGrid &grid2() const { return m_grids[1]; }
    const TextGrid &grid3() const { return m_grids[2]; }
    const TextGrid &grid4() const { return m_grids[3]; }
    const TextGrid &grid5() const { return m_grids[4]; }
    // The point and partial loads of the spans and the cantilevers' tip
    // loads: span (or "SBALZO SX"), kind, category, value, a, b.  No rows
    // for a beam without them, and then no part of any output.
    const TextGrid &grid6() const { return m_grids[5]; }
    // Grid n, 1 to 6.
    const TextGrid &grid(int n) const { return m_grids[n - 1]; }
    static constexpr int GridCount = 6;
    // Titles shown above the grids.
    static QString gridTitle(int n);
    // The name of a cantilever where a span's number stands.
    static QString cantileverName(BeamEnd end);

    // Why some values could not be computed, one line per fault; empty for a
    // sound beam.
    const QStringList &warnings() const { return m_warnings; }

    // The list, then each grid under its title with its columns aligned (the
    // marker column left out), one line each, ending in a newline.
    QString plainText() const;
    // The same text handed to `out` a line at a time, for a listing too long
    // to hold twice.
    void writePlainText(const std::function<void(const QString &line)> &out) const;

private:
    // The hypotheses of this beam: its fixed ends and cantilevers among the
    // restraints, its point and partial loads among the loads.
    void describeEnds(const BeamModel &beam, const BeamResults &results);

    QStringList m_list;
    TextGrid m_grids[GridCount];
    QStringList m_warnings;
};

} // namespace velbo
