// The input sheet: the beam of the last calculation, held as texts.
//
// The calculation copies the open beam here cell by cell, exactly as the
// editor shows its fields (numbers in the user's regional format, empty text
// for an empty field); the solver and the diagrams read the beam back from
// here and never from the data file.  Four text cells carry the beam
// (title, number of spans, modulus, unit system) and grids its spans,
// supports, ends and loads on spans, each with its header row 0.  Texts become numbers only when the
// sheet is read back, each cell on its own.
#pragma once

#include "calc/BeamModel.h"
#include "calc/TextGrid.h"

#include <QLocale>
#include <QString>

namespace velbo {

class InputSheet
{
public:
    // Column of each span value in the span grid; column 0 holds the span
    // number as stored before the calculation.
    enum SpanColumn {
        SpanNumber, SpanLength, SpanWebWidth, SpanTotalHeight,
        SpanFlangeOverhang, SpanFlangeThickness, SpanLoad, SpanLoadG2, SpanLoadQ, SpanColumns
    };
    enum SupportColumn { SupportNumber, SupportMoment, SupportColumns };
    // The ends' grid: row 1 the left end, row 2 the right one.
    enum EndColumn {
        EndRestraint, EndLength, EndWebWidth, EndTotalHeight, EndFlangeOverhang, EndFlangeThickness,
        EndLoad, EndLoadG2, EndLoadQ, EndTipLoad, EndTipLoadQ, EndColumns
    };
    // The loads' grid: one row per point or partial load; the span is its
    // row in the span grid (1 for the first), the kind "P" or "D", the
    // category "G1", "G2" or "Q".
    enum LoadColumn { LoadSpan, LoadKind, LoadCategoryCode, LoadValue, LoadA, LoadB, LoadColumns };

    // An empty sheet: both grids hold their header row only.
    InputSheet();

    // The four text cells (Text3 to Text6 of the sheet).
    QString title() const { return m_title; }
    void setTitle(const QString &text) { m_title = text; }
    QString spanCountText() const { return m_spanCount; }
    void setSpanCountText(const QString &text) { m_spanCount = text; }
    QString modulusText() const { return m_modulus; }
    void setModulusText(const QString &text) { m_modulus = text; }
    QString unitSystemText() const { return m_unitSystem; }
    void setUnitSystemText(const QString &text) { m_unitSystem = text; }
    // The six partial factors (G1, G1 favourable, G2, G2 favourable, Q, Q
    // favourable); an empty or missing text stands for the code's value.
    QStringList factorTexts() const { return m_factors; }
    void setFactorTexts(const QStringList &texts) { m_factors = texts; }

    // Grid1: one row per span, columns as SpanColumn.
    TextGrid &grid1() { return m_spans; }
    const TextGrid &grid1() const { return m_spans; }
    // Grid2: one row per support, columns as SupportColumn.
    TextGrid &grid2() { return m_supports; }
    const TextGrid &grid2() const { return m_supports; }

    // The ends: restraint code (1 fixed) and cantilever, as texts.
    TextGrid &ends() { return m_ends; }
    const TextGrid &ends() const { return m_ends; }
    // The point and partial loads of the spans.
    TextGrid &loads() { return m_loads; }
    const TextGrid &loads() const { return m_loads; }

    // Cuts the grids back to their header rows with their column counts;
    // the text cells are left for the next beam to overwrite.
    void reset();

    // The beam on the sheet.  Counts and codes are the leading number of
    // their text; every measure is read with `locale`, each cell on its own,
    // an empty or unreadable cell giving 0 for that value only.  Support rows
    // are nodes by position.  Never fails.
    BeamModel readBack(const QLocale &locale = QLocale()) const;

private:
    QString m_title;
    QString m_spanCount;
    QString m_modulus;
    QString m_unitSystem;
    QStringList m_factors;
    TextGrid m_spans;
    TextGrid m_supports;
    TextGrid m_ends;
    TextGrid m_loads;
};

} // namespace velbo
