// Stirrup spacings and zones.
#include "rc/StirrupProposal.h"

#include "rc/Bars.h"

#include <algorithm>
#include <cmath>

namespace velbo::reinforcement {

namespace {

constexpr double spacingStep = 25; // mm
constexpr double zoneStep = 0.05;  // m

double stirrupArea(double diameter, int legs)
{
    return legs > 0 && diameter > 0 && std::isfinite(diameter) ? legs * barArea(diameter) : 0.0;
}

bool inStartZone(const MemberState &m, int j, double zone)
{
    return zone > 0 && m.stations[size_t(j)].x <= zone + lengthTolerance;
}

bool inEndZone(const MemberState &m, int j, double zone)
{
    return zone > 0 && m.length - m.stations[size_t(j)].x <= zone + lengthTolerance;
}

// Spacings (mm) of stirrups of area `area` (every leg) in one member.
class Spacings
{
public:
    // The closest the stirrups may stand is their diameter and 20 mm
    // clear, on the grid of the steps.
    Spacings(const MemberState &member, const Materials &materials, double area, double diameter)
        : m_member(member), m_materials(materials), m_area(area),
          m_least(closestStirrupSpacing(diameter))
    {}

    double resistance(double spacing) const
    {
        return shearResistance(m_member.section.webWidth, m_member.depth, m_area / spacing, m_materials.concrete,
                               m_materials.steel)
            .vrd;
    }
    bool withinLimits(double spacing) const
    {
        return spacing > 0 && spacing <= m_member.maximumSpacing && m_area / spacing >= m_member.minimumStirrups;
    }
    bool carries(double spacing, double vEd) const { return withinLimits(spacing) && resistance(spacing) >= vEd; }

    // The widest step the limits allow; the closest when none does.
    double widest() const
    {
        const double bound = std::min(m_member.maximumSpacing, m_area / m_member.minimumStirrups);
        double s = std::max(m_least, std::floor(bound / spacingStep) * spacingStep);
        while (s > m_least && !withinLimits(s))
            s -= spacingStep;
        while (withinLimits(s + spacingStep))
            s += spacingStep;
        return s;
    }

    // The widest step up to `widest` that carries vEd.  The stirrups alone
    // give at most 0.9·d·(Asw/s)·fyd·2.5, which bounds where to start.
    double carrying(double vEd, double widest) const
    {
        const double lever = 0.9 * m_member.depth * m_area * m_materials.steel.fyd();
        double s = widest;
        if (vEd > 0)
            s = std::clamp(std::floor(2.5 * lever / vEd / spacingStep) * spacingStep, m_least, widest);
        while (s > m_least && resistance(s) < vEd)
            s -= spacingStep;
        while (s + spacingStep <= widest && resistance(s + spacingStep) >= vEd)
            s += spacingStep;
        if (resistance(s) >= vEd)
            return s;
        // Nothing carries it: the widest spacing at which the struts crush
        // first, VRsd at cotθ = 1 reaching VRcd.
        s = std::clamp(std::floor(lever / m_member.crushingLimit / spacingStep) * spacingStep, m_least, widest);
        while (s > m_least && cotTheta(s) > 1)
            s -= spacingStep;
        while (s + spacingStep <= widest && cotTheta(s + spacingStep) == 1)
            s += spacingStep;
        return s;
    }

private:
    double cotTheta(double spacing) const
    {
        return shearResistance(m_member.section.webWidth, m_member.depth, m_area / spacing, m_materials.concrete,
                               m_materials.steel)
            .cotTheta;
    }

    const MemberState &m_member;
    const Materials &m_materials;
    double m_area;
    double m_least; // mm
};

} // namespace

double closestStirrupSpacing(double diameter)
{
    const double clear = std::isfinite(diameter) && diameter > 0 ? diameter + 20 : 0;
    return std::max(spacingStep, std::ceil(clear / spacingStep) * spacingStep);
}

Stirrups designStirrups(const MemberState &member, const MemberEnvelope &envelope, const StirrupsInput &typed,
                        const PreferredDiameters &preferred, const Materials &materials)
{
    Stirrups st;
    st.diameter = typed.diameter.value_or(member.stirrupDiameter > 0 ? member.stirrupDiameter : preferred.stirrups);
    st.legs = typed.legs.value_or(preferred.stirrupLegs);
    st.typed = {typed.diameter.has_value(), typed.legs.has_value(), typed.spacingEnd.has_value(),
                typed.spacingMiddle.has_value(), typed.lengthLeft.has_value(), typed.lengthRight.has_value()};
    if (!member.fits) {
        // Nothing to propose in a section the cover leaves no room in.
        st.spacingEnd = typed.spacingEnd.value_or(0);
        st.spacingMiddle = typed.spacingMiddle.value_or(0);
        st.lengthLeft = typed.lengthLeft.value_or(0);
        st.lengthRight = typed.lengthRight.value_or(0);
        return st;
    }

    const Spacings spacings(member, materials, stirrupArea(st.diameter, st.legs), st.diameter);
    const double widest = spacings.widest();
    const double length = member.length, half = length / 2;

    // The middle spacing: the widest, unless a typed end zone leaves a
    // stretch of its half in the middle that needs less.
    double middle;
    if (typed.spacingMiddle) {
        middle = *typed.spacingMiddle * 10;
    } else {
        middle = widest;
        if (typed.lengthLeft && *typed.lengthLeft < half)
            middle = std::min(middle, spacings.carrying(envelope.shear(*typed.lengthLeft, half, true), widest));
        if (typed.lengthRight && *typed.lengthRight < half)
            middle = std::min(middle,
                              spacings.carrying(envelope.shear(half, length - *typed.lengthRight, false, true), widest));
    }

    // Each end zone as short, in steps of 5 cm, as leaves the rest of its
    // half to the middle spacing: the least step k with the shear over
    // [k·5 cm, L/2] carried (a zone reaching L/2 leaves nothing).
    const auto zoneFor = [&](bool fromStart) {
        const int steps = int(std::ceil(half / zoneStep - lengthTolerance));
        const auto carried = [&](int k) {
            const double z = k * zoneStep;
            if (z >= half - lengthTolerance)
                return true;
            // The zone's own end belongs to it: the middle begins just past it.
            const double vEd = fromStart ? envelope.shear(z, half, z > 0) : envelope.shear(half, length - z, false, z > 0);
            return spacings.carries(middle, vEd);
        };
        if (carried(0))
            return 0.0;
        int fail = 0, pass = std::max(steps, 1);
        while (pass - fail > 1) {
            const int mid = fail + (pass - fail) / 2;
            (carried(mid) ? pass : fail) = mid;
        }
        return upToFiveCentimetres(pass * zoneStep);
    };
    st.lengthLeft = typed.lengthLeft ? *typed.lengthLeft : zoneFor(true);
    st.lengthRight = typed.lengthRight ? *typed.lengthRight : zoneFor(false);
    // Two proposed zones that reach past each other meet instead.
    if (st.lengthLeft + st.lengthRight > length + lengthTolerance) {
        if (!typed.lengthRight)
            st.lengthRight = std::max(0.0, length - st.lengthLeft);
        else if (!typed.lengthLeft)
            st.lengthLeft = std::max(0.0, length - st.lengthRight);
    }

    double end;
    if (typed.spacingEnd) {
        end = *typed.spacingEnd * 10;
    } else {
        double vEd = 0;
        bool any = false;
        if (st.lengthLeft > 0) {
            vEd = std::max(vEd, envelope.shear(0, std::min(st.lengthLeft, length)));
            any = true;
        }
        if (st.lengthRight > 0) {
            vEd = std::max(vEd, envelope.shear(std::max(0.0, length - st.lengthRight), length));
            any = true;
        }
        // Zones of no length: the middle spacing, as far as it goes.
        end = any ? spacings.carrying(vEd, widest) : widest;
        if (!any && middle > 0 && std::isfinite(middle))
            end = std::min(end, middle);
    }
    st.spacingMiddle = typed.spacingMiddle ? *typed.spacingMiddle : middle / 10;
    st.spacingEnd = typed.spacingEnd ? *typed.spacingEnd : end / 10;
    return st;
}

QList<StirrupStretch> stirrupStretches(const MemberState &member, const Stirrups &stirrups,
                                       const MemberEnvelope &envelope, const Materials &materials)
{
    QList<StirrupStretch> out;
    if (!member.fits)
        return out;
    const double area = stirrupArea(stirrups.diameter, stirrups.legs);
    const double length = member.length;
    const double left = std::clamp(stirrups.lengthLeft, 0.0, length);
    const double right = std::clamp(stirrups.lengthRight, 0.0, length);
    auto add = [&](double from, double to, bool endZone, bool openFrom, bool openTo) {
        if (!(to > from))
            return;
        StirrupStretch z;
        z.from = from;
        z.to = to;
        z.endZone = endZone;
        z.spacing = (endZone ? stirrups.spacingEnd : stirrups.spacingMiddle) * 10;
        const double perLength = z.spacing > 0 && std::isfinite(z.spacing) ? area / z.spacing : 0.0;
        z.resistance = shearResistance(member.section.webWidth, member.depth, perLength, materials.concrete,
                                       materials.steel);
        z.shear = envelope.shear(from, to, openFrom, openTo);
        if (z.fails()) {
            const double vRd = z.resistance.vrd;
            const auto exceeds = [&](double a, double b) {
                return envelope.shear(a, b, openFrom && a == from, openTo && b == to) > vRd;
            };
            z.failFrom = MemberEnvelope::firstExceeding(from, to, exceeds);
            z.failTo = MemberEnvelope::lastExceeding(from, to, exceeds);
        }
        out << z;
    };
    // An end zone's last stirrup stands at its end: the middle begins just
    // past it.
    add(0, left, true, false, false);
    add(left, length - right, false, left > 0, right > 0);
    add(std::max(left, length - right), length, true, false, false);
    return out;
}

StirrupStations stirrupStations(const MemberState &member, const Stirrups &stirrups, const Materials &materials)
{
    const double area = stirrupArea(stirrups.diameter, stirrups.legs);
    StirrupStations out;
    for (int j = 0; j < EnvelopeStationCount; ++j) {
        StirrupStation &s = out[size_t(j)];
        s.endZone = inStartZone(member, j, stirrups.lengthLeft) || inEndZone(member, j, stirrups.lengthRight);
        s.spacing = (s.endZone ? stirrups.spacingEnd : stirrups.spacingMiddle) * 10;
        s.stirrupAreaPerLength = s.spacing > 0 && std::isfinite(s.spacing) ? area / s.spacing : 0.0;
        s.resistance = member.fits ? shearResistance(member.section.webWidth, member.depth, s.stirrupAreaPerLength,
                                                     materials.concrete, materials.steel)
                                   : ShearResistance{};
    }
    return out;
}

} // namespace velbo::reinforcement
