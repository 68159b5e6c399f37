#include "calc/LoadSums.h"

#include <algorithm>
#include <cstdint>

namespace velbo {

namespace {

// What one end of a load adds from its place on: a point load, or where a
// partial load begins (+w) or ends (-w).
void addEnd(const SpanLoad &load, bool end, LoadSums::Piece &piece)
{
    if (load.kind == SpanLoad::Point) {
        spanload::addShiftedPower(load.a, 0, load.value, piece.force.data());
        spanload::addShiftedPower(load.a, 1, load.value, piece.moment.data());
        spanload::addShiftedPower(load.a, 3, load.value / 6, piece.integral.data());
        return;
    }
    const double at = end ? load.b : load.a, w = end ? -load.value : load.value;
    spanload::addShiftedPower(at, 1, w, piece.force.data());
    spanload::addShiftedPower(at, 2, w / 2, piece.moment.data());
    spanload::addShiftedPower(at, 4, w / 24, piece.integral.data());
}

} // namespace

LoadSums::LoadSums(const QList<SpanLoad> &loads)
    : m_empty(loads.isEmpty())
{
    // Each end as (place, 2.load + end), sorted by place and then by the
    // order of the list, so that equal places always add up the same way.
    std::vector<std::pair<double, std::uint64_t>> ends;
    ends.reserve(size_t(loads.size()) * 2);
    for (qsizetype k = 0; k < loads.size(); ++k) {
        const SpanLoad &l = loads[k];
        m_total += l.total();
        const int count = l.kind == SpanLoad::Point ? 1 : 2;
        for (int e = 0; e < count; ++e) {
            const double at = e == 0 ? l.a : l.b;
            if (at == at) // a place that is no number is never reached
                ends.emplace_back(at, std::uint64_t(k) * 2 + std::uint64_t(e));
        }
    }
    std::sort(ends.begin(), ends.end());
    m_pieces.reserve(ends.size() + 1);
    m_places.reserve(ends.size());
    Piece sum;
    m_pieces.push_back(sum);
    for (size_t i = 0; i < ends.size();) {
        const double at = ends[i].first;
        for (; i < ends.size() && ends[i].first == at; ++i)
            addEnd(loads[qsizetype(ends[i].second / 2)], ends[i].second % 2 == 1, sum);
        m_places.push_back(at);
        m_pieces.push_back(sum);
    }
}

const LoadSums::Piece &LoadSums::before(double x) const
{
    static const Piece none;
    if (m_places.empty())
        return none;
    return m_pieces[size_t(std::lower_bound(m_places.begin(), m_places.end(), x) - m_places.begin())];
}

const LoadSums::Piece &LoadSums::after(double x) const
{
    static const Piece none;
    if (m_places.empty())
        return none;
    return m_pieces[size_t(std::upper_bound(m_places.begin(), m_places.end(), x) - m_places.begin())];
}

double LoadSums::forceBefore(double x) const
{
    const Piece &p = before(x);
    return p.force[1] * x + p.force[0];
}

double LoadSums::forceAfter(double x) const
{
    const Piece &p = after(x);
    return p.force[1] * x + p.force[0];
}

double LoadSums::momentBefore(double x) const
{
    const std::array<double, 3> &c = before(x).moment;
    return (c[2] * x + c[1]) * x + c[0];
}

double LoadSums::secondIntegral(double x) const
{
    const std::array<double, 5> &c = before(x).integral;
    return (((c[4] * x + c[3]) * x + c[2]) * x + c[1]) * x + c[0];
}

} // namespace velbo
