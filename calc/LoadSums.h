// The point and partial loads of one span taken together, sorted by where
// each begins and ends.
//
// Left of x, every load begun adds a polynomial in x to the force, to the
// moment and to their second integral (its Macaulay brackets written out in
// powers of x).  Their sums up to each place where a load begins or ends,
// made once in O(k log k) for k loads, give any of the three at any x by one
// binary search, instead of a pass over every load: a span carrying a
// hundred thousand loads is cut into as many pieces, and looking at each of
// them must not cost a pass over all the loads.
//
// A load at x itself has not yet begun at x, as in spanload::forceBefore;
// a load placed at no number never begins.
#pragma once

#include "calc/SpanLoads.h"

#include <array>
#include <vector>

namespace velbo {

class LoadSums
{
public:
    // What the loads begun add on one piece, as coefficients of x^0 upwards.
    struct Piece
    {
        std::array<double, 2> force{};    // spanload::forceBefore
        std::array<double, 3> moment{};   // spanload::momentBefore
        std::array<double, 5> integral{}; // spanload::secondIntegral
    };

    LoadSums() = default;
    explicit LoadSums(const QList<SpanLoad> &loads);

    bool isEmpty() const { return m_empty; }
    // Where a load begins or ends, in order, each place once.
    const std::vector<double> &places() const { return m_places; }
    // The piece that holds x: the loads begun before x, not those at x.
    const Piece &before(double x) const;
    // The same with the loads at x itself begun: just right of x.
    const Piece &after(double x) const;

    double forceBefore(double x) const;
    double forceAfter(double x) const;
    double momentBefore(double x) const;
    double secondIntegral(double x) const;
    // Every load whole, P or w.(b - a), summed in the order of the list as
    // extraTotal() sums them.
    double total() const { return m_total; }

private:
    std::vector<double> m_places;
    std::vector<Piece> m_pieces; // one more than the places: piece i ends at place i
    double m_total = 0;
    bool m_empty = true;
};

} // namespace velbo
