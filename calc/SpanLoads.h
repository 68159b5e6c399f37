// Loads on part of a span, and on the end cantilevers, with their closed forms.
//
// A point load P at a (from the span's left support) and a partial uniform
// load w from a to b, positive downwards, in the units of the span's loads
// (t or kN for a point load, t/m or kN/m for a partial one).  Everything a
// calculation needs of them is exact: the fixed-end moments, the simply
// supported reactions, and the moment, shear and deflection they add at any
// x, by Macaulay's brackets <x - a>^k.
#pragma once

#include <QList>
#include <QString>

namespace velbo {

// The load case a load belongs to: structural permanent, other permanent,
// variable.  Each takes the partial factors of its kind.
enum class LoadCategory { G1, G2, Q };

// "G1", "G2", "Q" as stored and as typed; false for any other code.
QString categoryCode(LoadCategory category);
bool categoryFromCode(const QString &code, LoadCategory &category);

struct SpanLoad
{
    enum Kind { Point, Partial };
    Kind kind = Point;
    LoadCategory category = LoadCategory::G1;
    double value = 0; // P, or w over [a, b]
    double a = 0;     // m from the span's left support
    double b = 0;     // m; the end of a partial load, unused for a point load

    // The whole of the load: P, or w.(b - a).
    double total() const { return kind == Point ? value : value * (b - a); }
    // Whether a and b lie on a span of length L, in order.
    bool fitsSpan(double length) const
    {
        return a >= 0 && a <= length && (kind == Point || (b >= a && b <= length));
    }
};

// Hogging moments of a span held fixed at both ends, as magnitudes.
struct EndMoments
{
    double left = 0;
    double right = 0;
};

namespace spanload {

EndMoments fixedEndMoments(const SpanLoad &load, double length);
// The left reaction of the span simply supported.
double leftReaction(const SpanLoad &load, double length);
// The part of the load that lies left of x (a point load at x itself not
// yet), and its moment about x.
double forceBefore(const SpanLoad &load, double x);
double momentBefore(const SpanLoad &load, double x);
// The second integral of momentBefore from 0: what the load adds to E.I.w
// (w downwards) of a span whose ends neither move nor turn, beside the end
// moments' own part.
double secondIntegral(const SpanLoad &load, double x);
// Adds scale.(x - a)^k, k at most 4, to the coefficients of x^0 .. x^k:
// a bracket written out in powers of x, as calc/LoadSums.h sums them.
void addShiftedPower(double a, int k, double scale, double *coefficients);

} // namespace spanload

} // namespace velbo
