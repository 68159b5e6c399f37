// BeamResults: what one calculation of a beam yields.
//
// Units: metres, and the force unit of the beam's unit system (t or kN).
// Signs: rotations clockwise positive; bending moments positive when they
// stretch the bottom fibres; shears positive downwards on the face whose
// outward normal points right (V = dM/dx).  Every number is finite: a step
// of the calculation that could not be made left its value at 0 and added a
// warning naming the spans at fault.
#pragma once

#include <QList>
#include <QStringList>
#include <array>
#include <optional>

namespace velbo {

inline constexpr int StationCount = 6; // the span's ends and four points between

struct SpanResults
{
    // Section, in metres, about the top edge and then about the centroid.
    double sectionArea = 0;
    double firstMoment = 0;
    double centroidDepth = 0;
    double topInertia = 0;
    double inertia = 0;         // m^4

    double stiffness = 0;       // E'.I/L
    double fixedEndMoment = 0;  // at the start, hogging: q.L^2/12 under a uniform load
    double fixedEndMomentRight = 0; // at the end, likewise
    double momentLeft = 0;      // bending moment at the start of the span
    double momentRight = 0;     // bending moment at the end of the span
    double shearLeft = 0;       // shear at the start of the span

    // Station j at j/5 of the span's own length; station 5 is the support at
    // its end, so its moment is momentRight itself.
    std::array<double, StationCount> stationAbscissa{};
    std::array<double, StationCount> stationMoment{};
    std::array<double, StationCount> stationShear{};
};

struct BeamResults
{
    double effectiveModulus = 0;  // t/m^2 or kN/m^2
    QList<double> rotation;       // node k at index k - 1; n + 1 nodes
    QList<SpanResults> spans;     // span i at index i - 1
    // The end cantilevers by BeamEnd, with x from the beam's left as for a
    // span: a left cantilever runs from its tip to the first support, a
    // right one from the last support to its tip.  No stiffness, no
    // fixed-end moments.
    std::array<std::optional<SpanResults>, 2> cantilevers;
    QStringList warnings;         // empty when every step could be made
    // Remarks that stop nothing, every value being computed all the same: a
    // modulus outside the usual range for concrete.  Shown with the
    // warnings, after them.
    QStringList notices;
    // The warnings and the notices, as the engineer reads them.
    QStringList allWarnings() const { return notices.isEmpty() ? warnings : warnings + notices; }
};

} // namespace velbo
