// DesignResults: what the design checks need of one beam beyond the
// characteristic calculation of BeamResults: the support reactions, each
// span's largest moment and deflection, and the envelopes of the ultimate
// limit state (SLU) and of the characteristic serviceability combination
// (SLE rara).  calc/Design.h computes them.
//
// Units: x in metres from the start of its span; moments, shears and
// reactions in the force unit of the beam's unit system (t or kN, tm or kNm);
// deflections in millimetres.  Signs as in BeamResults: bending moments
// sagging positive, shear V = dM/dx, reactions positive upwards, deflections
// positive downwards.  Every number is finite.
//
// The envelopes range over every arrangement of the loads: G1 on the whole
// beam with one factor (unfavourable or favourable), G2 likewise with its own
// choice, and Q on each span independently with its unfavourable or
// favourable factor (SLU: PartialFactors; SLE rara: 1 for G1 and G2, 1 or 0
// for Q).  The moments applied at the supports act as typed in every
// arrangement.  Each value of an envelope is the exact extreme over all those
// arrangements, to the rounding of doubles.
#pragma once

#include <QList>
#include <QStringList>
#include <array>
#include <optional>

namespace velbo {

// Stations of the envelopes: x = j.L/20, j = 0..20, so that the six stations
// of BeamResults (j = 0, 4, ..., 20) are among them at the very same abscissae.
inline constexpr int EnvelopeStationCount = 21;

// Where along a span an extreme value occurs, and the value.
struct Extreme
{
    double x = 0;
    double value = 0;
};

// The envelope at one station.  A station on a support (the first and the
// last) carries the span's own end shear, not the next span's.
struct EnvelopeStation
{
    double x = 0;
    double momentMax = 0;
    double momentMin = 0;
    double shearMax = 0;
    double shearMin = 0;
};

// The characteristic calculation (G1 + G2 + Q on every span), per span.
struct CharacteristicSpan
{
    Extreme maxMoment;          // largest M(x) over the whole span, at its exact place
    // Largest downward deflection (mm), elastic with the span's inertia and
    // the effective modulus.  A span that nowhere deflects downwards has 0 at
    // x = 0.
    Extreme maxDeflection;
    // L/f, the span over its largest downward deflection; 0 when there is
    // none (f <= 0), for "no value".
    double spanOverDeflection = 0;
};

struct UltimateSpan
{
    std::array<EnvelopeStation, EnvelopeStationCount> stations{};
    Extreme maxMoment;  // largest moment of the envelope over the whole span
    Extreme minMoment;  // smallest (most hogging) moment over the whole span
};

struct ServiceSpan
{
    std::array<EnvelopeStation, EnvelopeStationCount> stations{};
    // Largest downward deflection over the whole span (mm, positive), and
    // largest upward one (mm, negative), each over every arrangement of the
    // loads; exactly 0 at x = 0 where the span never goes that way.  A value
    // below 1e-9 of the beam's largest deflection is round-off, and is 0.
    Extreme maxDeflection;
    Extreme minDeflection;
    // L/f with f the larger of the two in magnitude; 0 when both are 0.
    double spanOverDeflection = 0;
};

// The moment at each end of the beam that is fixed, by BeamEnd: the
// bending moment in the beam at the wall (hogging negative, -q.L^2/12 at
// both ends of a span fixed at both under a uniform load); nothing at a
// pinned end or a cantilever.
using FixingMoments = std::array<std::optional<double>, 2>;

// Node k at index k - 1 (n + 1 nodes); span i at index i - 1.
struct UltimateEnvelope
{
    QList<double> reactionsMax;
    QList<double> reactionsMin;
    FixingMoments reactionMomentsMax;
    FixingMoments reactionMomentsMin;
    QList<UltimateSpan> spans;
    std::array<std::optional<UltimateSpan>, 2> cantilevers; // by BeamEnd, when the beam has them
};

struct ServiceEnvelope
{
    QList<double> reactionsMax;
    QList<double> reactionsMin;
    FixingMoments reactionMomentsMax;
    FixingMoments reactionMomentsMin;
    QList<ServiceSpan> spans;
    std::array<std::optional<ServiceSpan>, 2> cantilevers;
};

// The four parts of the design values.  Each is computed on its own: a
// value past the range of doubles in one leaves the others standing.
struct DesignParts
{
    bool reactions = false; // the characteristic reactions and moments at the fixed ends
    bool maxima = false;    // each member's characteristic largest moment and deflection
    bool ultimate = false;  // the SLU envelope
    bool service = false;   // the SLE envelope
    bool all() const { return reactions && maxima && ultimate && service; }
    bool any() const { return reactions || maxima || ultimate || service; }
};

struct DesignResults
{
    // True when every value was computed.  False when the characteristic
    // calculation carried warnings (a step could not be made, or the input
    // is suspect): the lists then have their full sizes, every value is 0
    // and the warnings are in BeamResults.  False too when a part would hold
    // a value that is not a finite number (an overflow, a partial factor
    // that is none): that part alone is all zeros, and `warnings` says so.
    bool computed = false;
    DesignParts parts;              // which parts were computed
    // One line for each part left out, naming it and what overflowed there;
    // shown after the calculation's own warnings (allWarnings, calc/Design.h).
    QStringList warnings;
    QList<double> reactions;            // characteristic, node k at index k - 1
    FixingMoments reactionMoments;        // characteristic, at the fixed ends
    QList<CharacteristicSpan> spans;    // span i at index i - 1
    // The end cantilevers by BeamEnd.  A cantilever's maxMoment is its
    // moment of largest magnitude (at the support, under downward loads)
    // and its maxDeflection the deflection of its tip, the turn of the
    // support included; its own Q is one more load of the envelopes, placed
    // independently like a span's.
    std::array<std::optional<CharacteristicSpan>, 2> cantilevers;
    UltimateEnvelope ultimate;          // SLU
    ServiceEnvelope service;            // SLE rara
};

} // namespace velbo
