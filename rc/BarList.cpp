// The bar list and its weights.
#include "rc/BarList.h"

#include "rc/Bars.h"
#include "rc/MemberStations.h"

#include <algorithm>
#include <cmath>

namespace velbo::reinforcement {

using namespace Qt::StringLiterals;

namespace {

bool positive(double v)
{
    return std::isfinite(v) && v > 0;
}

void add(QList<BarListEntry> &list, BarListEntry e)
{
    if (e.count <= 0 || !positive(e.diameter) || !positive(e.length))
        return;
    e.weight = e.count * e.length * barWeightPerMetre(e.diameter);
    list << e;
}

// Spaces of `spacing` cm over `length` m, a part of one counted whole.
int spacesIn(double length, double spacing)
{
    return length > 0 ? int(std::ceil(length * 100 / spacing - lengthTolerance)) : 0;
}

int stirrupCount(double length, const Stirrups &s)
{
    if (!positive(s.spacingEnd) || !positive(s.spacingMiddle) || !positive(length))
        return 0;
    const double left = std::max(0.0, s.lengthLeft), right = std::max(0.0, s.lengthRight);
    if (left + right >= length)
        return spacesIn(length, s.spacingEnd) + 1;
    return spacesIn(left, s.spacingEnd) + spacesIn(length - left - right, s.spacingMiddle)
           + spacesIn(right, s.spacingEnd) + 1;
}

// One stirrup, in m, of a web `webWidth` by `height` cm, `cover` cm clear
// outside it: measured along its centre line.
double stirrupLength(double webWidth, double height, double cover, const Stirrups &s)
{
    const double inset = 2 * cover + s.diameter / 10;
    const double across = webWidth - inset, down = height - inset; // cm
    const double hooks = 2 * 10 * s.diameter / 10;                         // cm
    if (!(across > 0) || !(down > 0) || s.legs <= 0)
        return 0;
    const double loop = s.legs >= 2 ? 2 * (across + down) + hooks : 0.0;
    const int ties = s.legs >= 2 ? s.legs - 2 : 1;
    return (loop + ties * (down + hooks)) / 100;
}

void addMember(QList<BarListEntry> &list, Member member, const SpanEntry &entry, const MemberDesign &d,
               double cover)
{
    const QString name = memberName(member);
    BarListEntry bottom;
    bottom.kind = BarListEntry::Bottom;
    bottom.member = member;
    bottom.group = name + u": ferri inferiori"_s;
    bottom.count = d.bottom.count;
    bottom.diameter = d.bottom.diameter;
    bottom.length = entry.length;
    add(list, bottom);

    BarListEntry stirrups;
    stirrups.kind = BarListEntry::Stirrups;
    stirrups.member = member;
    stirrups.group = name + u": staffe"_s;
    stirrups.count = stirrupCount(entry.length, d.stirrups);
    stirrups.diameter = d.stirrups.diameter;
    stirrups.length = stirrupLength(entry.webWidth, entry.totalHeight, cover, d.stirrups);
    add(list, stirrups);
}

} // namespace

QList<BarListEntry> barList(const BeamModel &beam, const BeamReinforcement &design)
{
    QList<BarListEntry> list;
    double beamLength = 0;
    for (int i = 0; i < design.spans.size(); ++i)
        beamLength += beam.span(i + 1).length;
    for (BeamEnd end : {LeftEnd, RightEnd})
        if (design.cantilevers[end])
            beamLength += beam.cantilevers[end].length;

    BarListEntry continuous;
    continuous.kind = BarListEntry::ContinuousTop;
    continuous.group = u"Ferri superiori continui"_s;
    continuous.count = design.continuousTop.count;
    continuous.diameter = design.continuousTop.diameter;
    continuous.length = beamLength;
    add(list, continuous);

    for (int k = 0; k < design.supports.size(); ++k) {
        const TopBars &t = design.supports[k].top;
        BarListEntry top;
        top.kind = BarListEntry::SupportTop;
        top.support = k + 1;
        top.group = u"Appoggio %1: ferri superiori"_s.arg(k + 1);
        top.count = t.count;
        top.diameter = t.diameter;
        top.length = std::max(0.0, t.lengthLeft) + std::max(0.0, t.lengthRight);
        add(list, top);
    }

    if (design.cantilevers[LeftEnd])
        addMember(list, Member{Member::Cantilever, LeftEnd}, beam.cantilevers[LeftEnd].asSpan(),
                  *design.cantilevers[LeftEnd], design.cover);
    for (int i = 0; i < design.spans.size(); ++i)
        addMember(list, Member{Member::Span, i}, beam.span(i + 1), design.spans[i], design.cover);
    if (design.cantilevers[RightEnd])
        addMember(list, Member{Member::Cantilever, RightEnd}, beam.cantilevers[RightEnd].asSpan(),
                  *design.cantilevers[RightEnd], design.cover);
    return list;
}

} // namespace velbo::reinforcement
