// BeamModel: one beam as a calculation sees it, read back from the input
// sheet (or from a file by velbo-calc) and handed to the solver.
//
// Units are those the engineer typed: lengths in metres, section dimensions in
// centimetres, the modulus in kg/cm^2 (unit system 1) or N/mm^2 (system 2),
// loads in t/m or kN/m, moments in tm or kNm.  Nothing is converted or
// rounded here.  Each span carries three uniform loads: the structural
// permanent load G1, the other permanent load G2 and the variable load Q; the
// solver's characteristic calculation takes their sum, and the design
// envelopes (calc/Design.h) take each with its partial factors.  Spans may
// also carry point and partial loads (calc/SpanLoads.h); either end may be
// fixed, or carry a cantilever.  The solver takes spanCount as the number of
// spans; a span or a node that the lists do not reach counts as all zeros.
#pragma once

#include "calc/SpanLoads.h"

#include <QList>
#include <QString>
#include <array>
#include <cmath>
#include <limits>

namespace velbo {

// The code stored with a beam: 1 technical, 2 international; any other value
// counts as neither.
namespace UnitSystem {
inline constexpr int Technical = 1;
inline constexpr int International = 2;
}

// A count or a code (number of spans, unit system) from a number read for it:
// its whole part; a number beyond the integer range counts as 0.
inline int wholeCode(double value)
{
    const double whole = std::trunc(value);
    if (!(whole >= std::numeric_limits<int>::min() && whole <= std::numeric_limits<int>::max()))
        return 0;
    return int(whole);
}

struct SpanEntry
{
    double number = 0;          // the stored span number before this calculation; carried along only
    double length = 0;          // m
    double webWidth = 0;        // cm
    double totalHeight = 0;     // cm
    double flangeOverhang = 0;  // cm, each side; 0 for a rectangle
    double flangeThickness = 0; // cm; 0 for a rectangle
    double load = 0;            // G1, structural permanent: t/m or kN/m, positive downwards
    double loadG2 = 0;          // G2, other permanent: same unit and sign
    double loadQ = 0;           // Q, variable: same unit and sign
    QList<SpanLoad> loads;      // point and partial loads, in the order typed

    // G1 + G2 + Q, the load of the characteristic calculation.  A span
    // without G2 and Q gives its G1 as it is, -0 included, so that such a
    // beam computes to the very same bits as one that knows only G1.
    double characteristicLoad() const
    {
        return loadG2 == 0 && loadQ == 0 ? load : load + loadG2 + loadQ;
    }
};

// Partial factors of the ultimate limit state, each load with the factor
// that makes it unfavourable and the one that makes it favourable.  The
// defaults are the Italian building code's (NTC 2018, STR).  Nothing checks
// that the unfavourable factor is the larger: the envelopes take whichever
// of the two gives the extreme value.
struct PartialFactors
{
    double gammaG1 = 1.3;
    double gammaG1Fav = 1.0;
    double gammaG2 = 1.5;
    double gammaG2Fav = 0.8;
    double gammaQ = 1.5;
    double gammaQFav = 0.0;
};

// The two ends of a beam, as indices of the lists that hold one item for each.
enum BeamEnd { LeftEnd, RightEnd };

// How the first or the last support holds the beam: pinned (free to turn)
// or fixed (a wall or a column that keeps it from turning).
enum class EndRestraint { Pinned, Fixed };

// A cantilever past the first or the last support: statically determinate,
// it hands its moment and shear to the support.  Units and signs as a span's;
// the tip load is a point load at its free end, its permanent part counted
// as G1 (as `load` is), its variable part with the cantilever's own Q.
struct Cantilever
{
    double length = 0;          // m; 0 for no cantilever
    double webWidth = 0;        // cm
    double totalHeight = 0;     // cm
    double flangeOverhang = 0;  // cm
    double flangeThickness = 0; // cm
    double load = 0;            // G1, t/m or kN/m
    double loadG2 = 0;
    double loadQ = 0;
    double tipLoad = 0;         // permanent (G1), t or kN
    double tipLoadQ = 0;        // variable (Q), t or kN

    bool present() const { return length != 0; }
    double characteristicLoad() const { return load + loadG2 + loadQ; }
    double characteristicTipLoad() const { return tipLoad + tipLoadQ; }
    // Its section and uniform loads as a span's.
    SpanEntry asSpan() const
    {
        SpanEntry s{0, length, webWidth, totalHeight, flangeOverhang, flangeThickness, load};
        s.loadG2 = loadG2;
        s.loadQ = loadQ;
        return s;
    }
};

struct BeamModel
{
    QString title;
    int spanCount = 0;
    double modulus = 0;
    int unitSystem = 0;
    QList<SpanEntry> spans;         // span i at index i - 1
    QList<double> supportMoments;   // node k at index k - 1; positive clockwise
    PartialFactors factors;         // of the ultimate-limit-state envelope
    std::array<EndRestraint, 2> restraints{EndRestraint::Pinned, EndRestraint::Pinned}; // by BeamEnd
    std::array<Cantilever, 2> cantilevers{};                                        // by BeamEnd

    // Span i (1-based); all zeros beyond the list.
    SpanEntry span(int i) const
    {
        return i >= 1 && i <= spans.size() ? spans[i - 1] : SpanEntry{};
    }
    // Applied moment at node k (1-based); 0 for a node without an entry.
    double supportMoment(int k) const
    {
        return k >= 1 && k <= supportMoments.size() ? supportMoments[k - 1] : 0.0;
    }
};

} // namespace velbo
