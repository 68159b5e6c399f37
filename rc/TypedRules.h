// The rules every value an engineer types for a beam's bars keeps, wherever
// it was typed: in velbo-calc's JSON, in a cell of the "Armature" window or
// in the records of the data file.  A value that breaks one is refused, and
// nothing is designed with it: the design could only change it, or check
// bars that cannot be built.
//
// A value alone:
//   - a count of bars is a whole number from 0 to 1000; the continuous top
//     bars are at least 2, the bars the stirrups hold in their top corners;
//   - stirrups have 1 to 6 legs, a whole number;
//   - a diameter is one of the bars on sale (rc/Bars.h);
//   - a stirrup spacing is above 0, a length at least 0, the cover above 0,
//     all of them finite.
// A value against the others and the beam:
//   - the cover is less than half the web and the height of every member;
//   - stirrups lie at least their diameter plus 20 mm apart, centre to
//     centre: 20 mm of clear distance (EN 1992-1-1 8.2(2)); the diameter is
//     the typed one, or the preferred one where none is typed;
//   - a support's top bars run into the member on each side no farther than
//     its far end: as long as the member at most, 0 where the beam has no
//     member on that side;
//   - a stirrup end zone is no longer than its member, and the two typed
//     zones of a member together no longer than it either.
// Lengths are compared within lengthTolerance (rc/MemberStations.h), so that
// a zone typed to the member's end reaches it in doubles too.  Groups of a
// cantilever the beam does not have, and of supports and spans beyond its
// own, are never used, and not checked.
#pragma once

#include "calc/BeamModel.h"
#include "calc/EnvelopeQuery.h"
#include "rc/ReinforcementInput.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace velbo::reinforcement {

// What a typed value stands for, as far as its rule alone goes.
enum class TypedKind {
    BarCount,        // bottom bars, a support's top bars
    ContinuousCount, // the continuous top bars
    Legs,            // stirrup legs, typed or preferred
    Diameter,        // any bar's, typed or preferred (mm)
    Spacing,         // a stirrup spacing (cm)
    Length,          // m
    Cover,           // cm
    Aggregate,       // the largest aggregate, mm
};

// Why `value` cannot be typed as a `kind`, in Italian, as the rule it
// breaks ("un numero di ferri è un intero da 0 a 1000"); empty when it can.
// The spacing's rule here is only that it is above 0: its least, which
// depends on the stirrups' diameter, is spacingRule's.
QString valueRule(TypedKind kind, double value);

// The rule a stirrup spacing of `spacing` cm breaks with stirrups of
// `diameter` mm; empty when it keeps it.
QString spacingRule(double spacing, double diameter);

// The rule a cover of `cover` cm breaks on `beam`, the value said as typed:
// above 0 and less than half the web and the height of every member, or it
// leaves the bars no room at all.  Empty when it keeps it.
QString coverRule(double cover, const BeamModel &beam);

// A number as typed, with the decimal comma, to its last digit: 1,5 or
// 0,001; past 10^15 or below 10^-6 with an exponent (1e+308), and "inf",
// "-inf", "nan" for what is no number, so that no value is ever said as 0.
QString typedNumber(double value);

// Where a typed value stands: the group and its field.
struct TypedPlace
{
    enum Group { ContinuousTop, SupportTop, Bottom, Stirrups };
    enum Field { Count, Diameter, Legs, SpacingEnd, SpacingMiddle, LengthLeft, LengthRight };
    Group group = ContinuousTop;
    Field field = Count;
    int support = 0; // SupportTop: node k, 1-based
    Member member;   // Bottom, Stirrups

    bool operator==(const TypedPlace &other) const;
};

// `input` with the value at `place` set to `value` (std::nullopt: not
// typed), its lists grown to reach it; a count takes the whole part.
void setTyped(ReinforcementInput &input, const TypedPlace &place, std::optional<double> value);

// A typed value that breaks a rule: where it is, the value, and the rule in
// Italian.
struct TypedRefusal
{
    TypedPlace place;
    double value = 0;
    QString rule;
};

// Every typed value of the groups of `input` that breaks a rule on `beam`:
// the continuous top bars, the supports from the left, then each member
// from the left (the left cantilever, the spans, the right cantilever).  A
// pair of end zones too long together is one refusal, at the right zone.
QList<TypedRefusal> typedRefusals(const ReinforcementInput &input, const BeamModel &beam);

// "Campata 2, staffe, passo alle estremità": a place in words, as the
// design's messages name a group.
QString placeName(const TypedPlace &place);

// "Campata 2, staffe, passo alle estremità 1 cm: il passo delle staffe è di
// almeno 2,8 cm, il loro diametro (Ø8) più 20 mm".
QString refusalText(const TypedRefusal &refusal);

// Why nothing can be designed for `beam` with the groups and the cover of
// `input`: every refusal of typedRefusals, each a sentence "Armature non
// progettate: Campata 2, staffe, passo alle estremità 1 cm: il passo delle
// staffe è di almeno 2,8 cm, il loro diametro (Ø8) più 20 mm", then the
// cover's ("Armature non progettate: copriferro 1e+308 cm: ...").  Empty when the groups
// keep every rule.  What the reader of `input` refused is inputRefusals'
// (rc/ReinforcementMessages.h), which needs no beam.
QStringList typedRuleRefusals(const ReinforcementInput &input, const BeamModel &beam);

} // namespace velbo::reinforcement
