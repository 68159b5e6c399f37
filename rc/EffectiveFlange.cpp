// Effective flange widths.
#include "rc/EffectiveFlange.h"

#include <algorithm>

namespace velbo {

double effectiveOverhang(double overhang, double l0)
{
    if (!(overhang > 0) || !(l0 > 0))
        return 0;
    return std::min({0.2 * overhang + 0.1 * l0, 0.2 * l0, overhang});
}

FlangeSpans flangeSpans(const BeamModel &beam, Member member)
{
    const int n = beam.spanCount;
    auto spanLength = [&](int i) { return i >= 0 && i < n ? beam.span(i + 1).length : 0.0; };
    if (member.kind == Member::Cantilever) {
        const double beside = spanLength(member.index == LeftEnd ? 0 : n - 1);
        const double l0 = 0.15 * beside + beam.cantilevers[size_t(member.index)].length;
        return {l0, l0, l0};
    }
    const int i = member.index;
    const double length = spanLength(i);
    const bool startContinuous =
        i > 0 || beam.restraints[LeftEnd] == EndRestraint::Fixed || beam.cantilevers[LeftEnd].present();
    const bool endContinuous =
        i < n - 1 || beam.restraints[RightEnd] == EndRestraint::Fixed || beam.cantilevers[RightEnd].present();
    const int continuous = int(startContinuous) + int(endContinuous);
    FlangeSpans out;
    out.sagging = (continuous == 0 ? 1.0 : continuous == 1 ? 0.85 : 0.7) * length;
    auto hogging = [&](bool atStart) {
        const int beside = atStart ? i - 1 : i + 1;
        if (beside >= 0 && beside < n)
            return 0.15 * (length + spanLength(beside));
        const Cantilever &c = beam.cantilevers[atStart ? LeftEnd : RightEnd];
        return c.present() ? 0.15 * length + c.length : 0.15 * length;
    };
    out.hoggingStart = hogging(true);
    out.hoggingEnd = hogging(false);
    return out;
}

Section effectiveSection(const Section &section, double l0)
{
    if (!(section.flangeDepth > 0) || !(section.flangeWidth > section.webWidth))
        return section;
    Section s = section;
    s.flangeWidth = section.webWidth + 2 * effectiveOverhang((section.flangeWidth - section.webWidth) / 2, l0);
    return s;
}

double hoggingTensionWidth(const Section &s)
{
    const double overhangs = (s.flangeWidth - s.webWidth) * s.flangeDepth;
    const double area = s.webWidth * s.height + overhangs;
    if (!(area > 0) || !(s.height > 0))
        return s.webWidth;
    // The centroid of the whole concrete, from the top face.
    const double centroid = (s.webWidth * s.height * s.height / 2 + overhangs * s.flangeDepth / 2) / area;
    const double flange = std::min(centroid, s.flangeDepth);
    return (s.flangeWidth * flange + s.webWidth * (centroid - flange)) / centroid;
}

} // namespace velbo
