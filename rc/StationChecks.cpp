// Station checks and the resistances kept for them.
#include "rc/StationChecks.h"

#include "rc/ResistingMoment.h"

namespace velbo::reinforcement {

SectionResistance::Entry &SectionResistance::entry(const FaceLayout &bottom, const FaceLayout &top)
{
    for (int i = 0; i < m_used; ++i) {
        const Entry &e = m_entries[size_t(i)];
        if (e.bottom == bottom.area && e.top == top.area && e.bottomCentre == bottom.centre
            && e.topCentre == top.centre)
            return m_entries[size_t(i)];
    }
    Entry *e;
    if (m_used < int(m_entries.size())) {
        e = &m_entries[size_t(m_used++)];
    } else {
        e = &m_entries[size_t(m_next)];
        m_next = (m_next + 1) % int(m_entries.size());
    }
    *e = Entry{bottom.area, bottom.centre, top.area, top.centre};
    return *e;
}

double SectionResistance::sagging(const MemberState &member, const Materials &materials, const FaceLayout &bottom,
                                  const FaceLayout &top)
{
    return moment(member, materials, bottom, top, true);
}

double SectionResistance::hogging(const MemberState &member, const Materials &materials, const FaceLayout &bottom,
                                  const FaceLayout &top)
{
    return moment(member, materials, bottom, top, false);
}

double SectionResistance::moment(const MemberState &member, const Materials &materials, const FaceLayout &bottom,
                                 const FaceLayout &top, bool sagging)
{
    Entry &e = entry(bottom, top);
    bool &known = sagging ? e.hasSag : e.hasHog;
    double &value = sagging ? e.sag : e.hog;
    if (!known) {
        const std::array<BarLayer, 2> layers{BarLayer{bottom.area, member.section.height - bottom.centre},
                                             BarLayer{top.area, top.centre}};
        const auto resist = sagging ? sagResistance : hogResistance;
        value = resist(member.section, layers, materials.concrete, materials.steel).moment;
        known = true;
    }
    return value;
}

unsigned barFailures(const MemberState &member, const StationState &station, const FaceLayout &bottomFace,
                     const FaceLayout &topFace, SectionResistance &resistance, const Materials &materials)
{
    if (!member.fits)
        return SectionCheck;
    const double bottom = bottomFace.area, top = topFace.area;
    unsigned failed = 0;
    if (!bottomFace.fits || !topFace.fits)
        failed |= BarsFitCheck;
    if (bottom > member.maximumSteel)
        failed |= BottomMaximumCheck;
    if (top > member.maximumSteel)
        failed |= TopMaximumCheck;
    if (member.isSpan() && bottom < member.minimumSteel)
        failed |= BottomMinimumCheck;
    if (station.onSupport && station.hogging > 0 && top < member.minimumTopAt(station.x))
        failed |= TopMinimumCheck;
    if (station.sagging > 0 && resistance.sagging(member, materials, bottomFace, topFace) < station.sagging)
        failed |= SaggingCheck;
    if (station.hogging > 0 && -resistance.hogging(member, materials, bottomFace, topFace) < station.hogging)
        failed |= HoggingCheck;
    return failed;
}

unsigned stirrupFailures(const MemberState &member, const StirrupStation &stirrups, double shear)
{
    if (!member.fits)
        return SectionCheck;
    unsigned failed = 0;
    if (stirrups.resistance.vrd < shear)
        failed |= ShearCheck;
    if (stirrups.stirrupAreaPerLength < member.minimumStirrups)
        failed |= StirrupMinimumCheck;
    if (stirrups.spacing > member.maximumSpacing)
        failed |= StirrupSpacingCheck;
    return failed;
}

} // namespace velbo::reinforcement
