#include "report/BeamMembers.h"

#include <cmath>

namespace velbo {

QList<BeamMember> membersOf(const BeamModel &beam, const BeamResults &results)
{
    QList<BeamMember> members;
    const int n = int(results.spans.size());
    if (n == 0)
        return members;
    if (results.cantilevers[LeftEnd])
        members.append({beam.cantilevers[LeftEnd].asSpan(), &*results.cantilevers[LeftEnd], LeftEnd, 0});
    for (int i = 0; i < n; ++i)
        members.append({beam.span(i + 1), &results.spans[i], -1, i});
    if (results.cantilevers[RightEnd])
        members.append({beam.cantilevers[RightEnd].asSpan(), &*results.cantilevers[RightEnd], RightEnd, 0});
    double x = 1;
    for (BeamMember &m : members) {
        m.start = x;
        if (const double next = x + m.span.length; std::isfinite(next))
            x = next;
    }
    return members;
}

} // namespace velbo
