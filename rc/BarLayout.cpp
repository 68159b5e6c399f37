// Bars laid across a face, in layers.
#include "rc/BarLayout.h"

#include "rc/Bars.h"

#include <algorithm>
#include <cmath>

namespace velbo::reinforcement {

double clearSpacing(double diameter, double aggregate)
{
    return std::max({diameter, 20.0, aggregate + 5});
}

int barsPerLayer(double width, double diameter, double aggregate)
{
    if (!(diameter > 0) || !(width >= diameter))
        return 0;
    const double s = clearSpacing(diameter, aggregate);
    // n·φ + (n - 1)·s <= width, with a nanometre for round-off.
    return int(std::floor((width + s) / (diameter + s) + 1e-9));
}

FaceLayout layOut(std::span<const FaceGroup> groups, const FaceRoom &room)
{
    FaceLayout out;
    out.centre = room.inset;
    double largest = 0;
    for (const FaceGroup &g : groups)
        if (g.count > 0 && g.diameter > 0 && std::isfinite(g.diameter))
            largest = std::max(largest, g.diameter);
    if (largest == 0)
        return out;
    const double s = clearSpacing(largest, room.aggregate);

    // The first layer, bar after bar in the groups' order.
    double used = 0;
    double firstLargest = 0;
    bool anyInFirst = false, full = false;
    for (size_t i = 0; i < groups.size() && i < 3; ++i) {
        const FaceGroup &g = groups[i];
        if (g.count <= 0 || !(g.diameter > 0) || !std::isfinite(g.diameter))
            continue;
        for (int k = 0; k < g.count; ++k) {
            const double needed = used + (anyInFirst ? s : 0.0) + g.diameter;
            if (full || needed > room.width + 1e-9) {
                full = true;
                ++out.perLayer[i][1];
                continue;
            }
            used = needed;
            anyInFirst = true;
            firstLargest = std::max(firstLargest, g.diameter);
            ++out.perLayer[i][0];
        }
    }
    // The second layer holds what a first layer holds.
    double second = 0;
    bool anyInSecond = false;
    for (size_t i = 0; i < groups.size() && i < 3; ++i)
        for (int k = 0; k < out.perLayer[i][1]; ++k) {
            second += (anyInSecond ? s : 0.0) + groups[i].diameter;
            anyInSecond = true;
        }
    out.fits = !(second > room.width + 1e-9);

    const double gap = std::max(largest, 20.0);
    double moment = 0;
    for (size_t i = 0; i < groups.size() && i < 3; ++i) {
        const double phi = groups[i].diameter;
        const double a = barArea(phi);
        const double first = room.inset + phi / 2;
        const double upper = room.inset + firstLargest + gap + phi / 2;
        out.area += a * (out.perLayer[i][0] + out.perLayer[i][1]);
        moment += a * (out.perLayer[i][0] * first + out.perLayer[i][1] * upper);
    }
    if (out.area > 0)
        out.centre = moment / out.area;
    return out;
}

} // namespace velbo::reinforcement
