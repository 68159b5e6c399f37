// The moment and shear of a solved span, or cantilever, anywhere along it.
//
// From its start moment and shear and its loads: the uniform one and the
// point and partial loads of every category, as the characteristic
// calculation takes them.  x in metres from the member's start.
#pragma once

#include "calc/BeamModel.h"
#include "calc/BeamResults.h"
#include "calc/LoadSums.h"

namespace velbo {

// The end moment itself at x = L.
double momentAt(const SpanEntry &span, const SpanResults &results, double x);
// Just left of x: a point load at x is not yet passed; at x = L every load is.
double shearAt(const SpanEntry &span, const SpanResults &results, double x);
// Just right of x: a point load at x is passed.
double shearAfter(const SpanEntry &span, const SpanResults &results, double x);

// The same asked at many places of one member, each in O(log k) for its k
// point and partial loads rather than O(k): the loads are sorted once, and
// their sums up to every place kept (calc/LoadSums.h).  Holds references to
// the span and the results it is made from.
class MemberForces
{
public:
    MemberForces(const SpanEntry &span, const SpanResults &results);
    double momentAt(double x) const;
    double shearAt(double x) const;
    double shearAfter(double x) const;

private:
    const SpanEntry &m_span;
    const SpanResults &m_results;
    LoadSums m_loads;
};

// Downward deflection (m) at x of a span whose ends turn by thetaLeft and
// thetaRight (clockwise), under its loads, with flexural stiffness EI.
double spanDeflectionAt(const SpanEntry &span, double EI, double thetaLeft, double thetaRight, double x);
// The same of a cantilever, x from the beam's left as in its results, its
// support turning by theta.
double cantileverDeflectionAt(const Cantilever &cantilever, BeamEnd end, double EI, double theta, double x);
// The places inside (0, length) where a load begins or ends, in order.
QList<double> loadBreaks(const SpanEntry &span);

// The point and partial loads of a list taken together.
EndMoments extraFixedEndMoments(const QList<SpanLoad> &loads, double length);
double extraLeftReaction(const QList<SpanLoad> &loads, double length);
double extraForceBefore(const QList<SpanLoad> &loads, double x);
double extraMomentBefore(const QList<SpanLoad> &loads, double x);
double extraTotal(const QList<SpanLoad> &loads);

} // namespace velbo
