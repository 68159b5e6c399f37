// How the longitudinal bars of one face of a section are laid across it
// (EN 1992-1-1 8.2): side by side in a first layer inside the stirrups, the
// clear distance between two bars at least max(φ, 20 mm, dg + 5 mm), φ the
// largest bar of the face and dg the largest aggregate; what the first layer
// cannot hold in a second one, max(φ, 20 mm) clear above (below) the first.
// A face whose bars need a third layer does not hold them.
//
// The bars' centres: the first layer's at c + φ stirrups + φ/2 from the
// face; the face's bars act at their centroid.  Units mm.
#pragma once

#include <array>
#include <span>

namespace velbo::reinforcement {

// Bars of one group on a face, in the order they are laid: the continuous
// top bars before the bars of a support, which share their layer.
struct FaceGroup
{
    int count = 0;
    double diameter = 0;
};

// Where a face's bars stand: the inside of the stirrups, `width` across
// (bw - 2·(c + φ stirrups)) and `inset` from the face (c + φ stirrups), and
// the largest aggregate.
struct FaceRoom
{
    double width = 0;
    double inset = 0;
    double aggregate = 20;
};

struct FaceLayout
{
    double area = 0;   // mm², every bar
    double centre = 0; // mm from the face to the bars' centroid; the inset alone without bars
    // Each group's bars in the first and in the second layer.
    std::array<std::array<int, 2>, 3> perLayer{};
    bool fits = true; // two layers hold every bar
};

// The least clear distance between bars of a layer, the largest `diameter`.
double clearSpacing(double diameter, double aggregate);

// The most bars of `diameter` one layer `width` wide holds.
int barsPerLayer(double width, double diameter, double aggregate);

// The bars of `groups` (at most three) laid on a face.
FaceLayout layOut(std::span<const FaceGroup> groups, const FaceRoom &room);

} // namespace velbo::reinforcement
