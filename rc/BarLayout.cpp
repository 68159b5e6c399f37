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

    // A bar takes its diameter and one clear distance: a layer `width` wide
    // holds bars whose takings add up to at most width + s.  The first layer
    // is filled in the groups' order; from the first bar it cannot hold on,
    // every bar goes to the second.
    const double layer = room.width + s + 1e-9;
    double firstTaken = 0, secondTaken = 0, firstLargest = 0;
    bool full = false;
    for (size_t i = 0; i < groups.size() && i < 3; ++i) {
        const FaceGroup &g = groups[i];
        if (g.count <= 0 || !(g.diameter > 0) || !std::isfinite(g.diameter))
            continue;
        const double taking = g.diameter + s;
        int fit = 0;
        if (!full)
            fit = int(std::clamp(std::floor((layer - firstTaken) / taking), 0.0, double(g.count)));
        full = full || fit < g.count;
        out.perLayer[i] = {fit, g.count - fit};
        firstTaken += fit * taking;
        secondTaken += (g.count - fit) * taking;
        if (fit > 0)
            firstLargest = std::max(firstLargest, g.diameter);
    }
    out.fits = !(secondTaken > layer);

    const double gap = std::max(largest, 20.0);
    double moment = 0;
    for (size_t i = 0; i < groups.size() && i < 3; ++i) {
        if (out.perLayer[i][0] + out.perLayer[i][1] == 0)
            continue;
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
