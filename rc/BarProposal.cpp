// Bottom bars, support bars and their lengths, proposed around the typed ones.
#include "rc/BarProposal.h"

#include "rc/Anchorage.h"
#include "rc/Bars.h"
#include "rc/MemberEnvelope.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace velbo::reinforcement {

namespace {

constexpr int fewestBars = 2;
// The largest diameter a proposal takes before a second layer (mm).
constexpr double largestProposedDiameter = 32;
constexpr int lastOfFirstHalf = EnvelopeStationCount / 2;
// Rounds of sizing every group for its own checks; two settle nearly every
// beam, the rest are for a beam whose groups keep trading bars.
constexpr int maximumRounds = 8;

// The fewest bars in [low, high] that pass, from a guess: a count that
// passes is found beside one that fails (or at `low`), whatever passes()
// does elsewhere.  {high, false} when not even `high` passes.
template <class Passes>
std::pair<int, bool> fewestPassing(int low, int high, int guess, Passes passes)
{
    if (high < low)
        return {low, passes(low)};
    const int n = std::clamp(guess, low, high);
    int pass, fail;
    if (passes(n)) {
        pass = n;
        for (int step = 1;; step *= 2) {
            if (pass == low)
                return {low, true};
            const int probe = std::max(low, pass - step);
            if (!passes(probe)) {
                fail = probe;
                break;
            }
            pass = probe;
        }
    } else {
        fail = n;
        for (int step = 1;; step *= 2) {
            if (fail == high)
                return {high, false};
            const int probe = std::min(high, fail + step);
            if (passes(probe)) {
                pass = probe;
                break;
            }
            fail = probe;
        }
    }
    while (pass - fail > 1) {
        const int mid = fail + (pass - fail) / 2;
        (passes(mid) ? pass : fail) = mid;
    }
    return {pass, true};
}

// A group of bars whose count the design may choose: the bottom bars of a
// member, or the top bars of a support.
struct Group
{
    bool support = false;
    int index = 0;
};

struct Place
{
    int member = 0;
    int station = 0;
};

// The stations one group's bars lie in: a member's 21, or the two members'
// stations a support's bars reach.
struct Places
{
    std::array<Place, 2 * EnvelopeStationCount> at{};
    int size = 0;
    void add(int member, int station) { at[size_t(size++)] = {member, station}; }
};

class BarDesigner
{
public:
    BarDesigner(std::vector<MemberState> &members, int nodeCount, const Materials &materials,
                std::vector<SectionResistance> &resistances, BeamBars &bars, const ExactEnvelope *exact)
        : m_members(members), m_materials(materials), m_resistances(resistances), m_bars(bars), m_exact(exact),
          m_leftOf(size_t(nodeCount), -1), m_rightOf(size_t(nodeCount), -1)
    {
        for (size_t m = 0; m < members.size(); ++m) {
            if (members[m].endNode >= 0)
                m_leftOf[size_t(members[m].endNode)] = int(m);
            if (members[m].startNode >= 0)
                m_rightOf[size_t(members[m].startNode)] = int(m);
        }
    }

    void run(const ReinforcementInput &input)
    {
        takeTyped(input);
        std::vector<Group> proposed;
        for (size_t m = 0; m < m_members.size(); ++m)
            if (!m_bars.bottom[m].typed.count)
                proposed.push_back(Group{false, int(m)});
        for (size_t k = 0; k < m_bars.supports.size(); ++k)
            if (!m_bars.supports[k].typed.count)
                proposed.push_back(Group{true, int(k)});

        // Each group sized for its own checks with the others as they
        // stand, until none changes: the bottom bars lean on the top ones in
        // compression and the other way round.
        markReach();
        for (int round = 0; round < maximumRounds; ++round) {
            bool changed = false;
            for (const Group &g : proposed)
                if (!g.support)
                    changed = propose(g) || changed;
            for (size_t k = 0; k < m_bars.supports.size(); ++k)
                changed = proposeLengths(int(k)) || changed;
            markReach();
            for (const Group &g : proposed)
                if (g.support)
                    changed = propose(g) || changed;
            if (!changed)
                break;
        }
        giveUpSpareBars(proposed);
        holdSaggingBetweenStations(proposed);
        holdHoggingBetweenStations(proposed);
    }

private:
    // Every group as typed, its other fields at their defaults; counts and
    // lengths to propose at 0.
    void takeTyped(const ReinforcementInput &input)
    {
        const PreferredDiameters &preferred = input.preferred;
        m_preferred = preferred;
        m_bars.continuousTop = {input.continuousTop.count.value_or(fewestBars),
                                input.continuousTop.diameter.value_or(preferred.continuousTop),
                                {input.continuousTop.count.has_value(), input.continuousTop.diameter.has_value()}};
        const size_t nodes = m_leftOf.size();
        m_bars.supports.assign(nodes, TopBars{});
        m_bars.supportLimited.assign(nodes, false);
        for (size_t k = 0; k < nodes; ++k) {
            const TopBarsInput typed = input.support(int(k) + 1).top;
            TopBars &t = m_bars.supports[k];
            t.count = typed.count.value_or(0);
            t.diameter = typed.diameter.value_or(preferred.top);
            t.lengthLeft = typed.lengthLeft.value_or(0);
            t.lengthRight = typed.lengthRight.value_or(0);
            t.typed = {typed.count.has_value(), typed.diameter.has_value(), typed.lengthLeft.has_value(),
                       typed.lengthRight.has_value()};
        }
        m_bars.bottom.assign(m_members.size(), Bars{});
        m_bars.bottomLimited.assign(m_members.size(), false);
        for (size_t m = 0; m < m_members.size(); ++m) {
            const BarsInput typed = inputOf(input, m_members[m].member).bottom;
            m_bars.bottom[m] = {typed.count.value_or(0), typed.diameter.value_or(preferred.bottom),
                                {typed.count.has_value(), typed.diameter.has_value()}};
        }
        m_bottomHint.assign(m_members.size(), 0);
        m_farthest.assign(m_members.size(), {});
        m_supportHint.assign(nodes, 0);
        m_needed.assign(nodes, false);
    }

    static MemberInput inputOf(const ReinforcementInput &input, Member member)
    {
        return member.kind == Member::Span ? input.span(member.index + 1) : input.cantilevers[size_t(member.index)];
    }

    int &count(Group g)
    {
        return g.support ? m_bars.supports[size_t(g.index)].count : m_bars.bottom[size_t(g.index)].count;
    }
    double diameter(Group g) const
    {
        return g.support ? m_bars.supports[size_t(g.index)].diameter : m_bars.bottom[size_t(g.index)].diameter;
    }
    static unsigned ownChecks(Group g) { return g.support ? topChecks : bottomChecks; }
    static unsigned maximumCheck(Group g) { return g.support ? TopMaximumCheck : BottomMaximumCheck; }
    int &hint(Group g) { return g.support ? m_supportHint[size_t(g.index)] : m_bottomHint[size_t(g.index)]; }

    bool reaches(const TopBars &bars, double length, const MemberState &member, double distance) const
    {
        return distance <= reachLimit(bars, length, member, m_materials) + lengthTolerance;
    }

    void markReach()
    {
        for (MemberState &m : m_members)
            for (int j = 0; j < EnvelopeStationCount; ++j) {
                StationState &s = m.stations[size_t(j)];
                s.fromStart = m.startNode >= 0
                              && reaches(m_bars.supports[size_t(m.startNode)],
                                         m_bars.supports[size_t(m.startNode)].lengthRight, m, m.fromStartNode(j));
                s.fromEnd = m.endNode >= 0
                            && reaches(m_bars.supports[size_t(m.endNode)],
                                       m_bars.supports[size_t(m.endNode)].lengthLeft, m, m.fromEndNode(j));
            }
    }

    unsigned failures(Place p)
    {
        const MemberState &m = m_members[size_t(p.member)];
        return barFailures(m, m.stations[size_t(p.station)], bottomFace(m_bars, m, size_t(p.member)),
                           topFace(m_bars, m, p.station), m_resistances[size_t(p.member)], m_materials);
    }

    Places placesOf(Group g) const
    {
        Places places;
        if (!g.support) {
            if (m_members[size_t(g.index)].fits)
                for (int j = 0; j < EnvelopeStationCount; ++j)
                    places.add(g.index, j);
            return places;
        }
        const int left = m_leftOf[size_t(g.index)], right = m_rightOf[size_t(g.index)];
        if (left >= 0 && m_members[size_t(left)].fits)
            for (int j = 0; j < EnvelopeStationCount; ++j)
                if (m_members[size_t(left)].stations[size_t(j)].fromEnd)
                    places.add(left, j);
        if (right >= 0 && m_members[size_t(right)].fits)
            for (int j = 0; j < EnvelopeStationCount; ++j)
                if (m_members[size_t(right)].stations[size_t(j)].fromStart)
                    places.add(right, j);
        return places;
    }

    // The face the group lies in, at a place, with `n` bars.
    double faceArea(Group g, Place p, int n)
    {
        int &c = count(g);
        const int saved = c;
        c = n;
        const MemberState &m = m_members[size_t(p.member)];
        const double area = g.support ? topArea(m_bars, m, p.station) : bottomArea(m_bars, size_t(p.member));
        c = saved;
        return area;
    }

    // The most bars within 4 % of the concrete at every place.
    int mostBars(Group g, const Places &places)
    {
        const double bar = barArea(diameter(g));
        double room = HUGE_VAL;
        for (int i = 0; i < places.size; ++i) {
            const Place p = places.at[size_t(i)];
            room = std::min(room, m_members[size_t(p.member)].maximumSteel - faceArea(g, p, 0));
        }
        if (!(room > 0))
            return 0;
        int n = int(std::min(std::floor(room / bar), 1e6));
        auto fits = [&](int k) {
            for (int i = 0; i < places.size; ++i) {
                const Place p = places.at[size_t(i)];
                if (faceArea(g, p, k) > m_members[size_t(p.member)].maximumSteel)
                    return false;
            }
            return true;
        };
        while (n > 0 && !fits(n))
            --n;
        while (n < 1000000 && fits(n + 1))
            ++n;
        return n;
    }

    // A first guess from a lever arm of 0.9·d and the steel at fyd.
    int firstGuess(Group g, const Places &places)
    {
        double needed = 0;
        for (int i = 0; i < places.size; ++i) {
            const Place p = places.at[size_t(i)];
            const MemberState &m = m_members[size_t(p.member)];
            const StationState &s = m.stations[size_t(p.station)];
            const double lever = 0.9 * m.depth * m_materials.steel.fyd();
            double area;
            if (g.support) {
                area = std::max(s.hogging / lever, s.onSupport && s.hogging > 0 ? m.minimumTopAt(s.x) : 0.0)
                       - faceArea(g, p, 0);
            } else {
                area = std::max(s.sagging / lever, m.isSpan() ? m.minimumSteel : 0.0);
            }
            needed = std::max(needed, area);
        }
        return int(std::min(std::ceil(needed / barArea(diameter(g))), 1e6));
    }

    // Whether `n` bars pass the group's own checks at every place.
    bool ownChecksPass(Group g, int n, const Places &places)
    {
        return passes(g, n, places, [&](int) { return ~ownChecks(g); });
    }

    // Whether `n` bars pass the group's own checks at every place and fail
    // no other check that passed with the bars it has.
    bool nothingNewFails(Group g, int n, const Places &places)
    {
        const auto before = failuresAt(places);
        return passes(g, n, places, [&](int i) { return (before[size_t(i)] & ~ownChecks(g)) | maximumCheck(g); });
    }

    // Whether `n` bars fail no check at any place but those `allowed(i)`
    // lets fail at place i.
    template <class Allowed>
    bool passes(Group g, int n, const Places &places, Allowed allowed)
    {
        int &c = count(g);
        const int saved = c;
        c = n;
        bool ok = true;
        // The place that failed last is the likeliest to fail again.
        int &first = hint(g);
        for (int k = 0; k < places.size && ok; ++k) {
            const int i = (first + k) % places.size;
            if (failures(places.at[size_t(i)]) & ~allowed(i)) {
                ok = false;
                first = i;
            }
        }
        c = saved;
        return ok;
    }

    std::array<unsigned, 2 * EnvelopeStationCount> failuresAt(const Places &places)
    {
        std::array<unsigned, 2 * EnvelopeStationCount> f{};
        for (int i = 0; i < places.size; ++i)
            f[size_t(i)] = failures(places.at[size_t(i)]);
        return f;
    }

    // The fewest bars, two at least, that pass the group's own checks where
    // it lies, within 4 % of the concrete; a support none where no station
    // needs its bars.  Whether the count changed.
    bool propose(Group g)
    {
        const int before = count(g);
        const double diameterBefore = diameter(g);
        if (diameterTyped(g)) {
            sizeGroup(g);
            return count(g) != before;
        }
        // The preferred diameter, then each larger one up to 32 mm, until one
        // layer holds the bars; the largest in two layers where none does.
        double &phi = diameterOf(g);
        phi = preferredDiameter(g);
        sizeGroup(g);
        while (count(g) > 0 && !inOneLayer(g) && phi < largestProposedDiameter) {
            const auto next = std::upper_bound(SoldDiameters.begin(), SoldDiameters.end(), phi);
            if (next == SoldDiameters.end() || *next > largestProposedDiameter)
                break;
            phi = *next;
            sizeGroup(g);
        }
        return count(g) != before || phi != diameterBefore;
    }

    bool diameterTyped(Group g) const
    {
        return g.support ? m_bars.supports[size_t(g.index)].typed.diameter : m_bars.bottom[size_t(g.index)].typed.diameter;
    }
    double &diameterOf(Group g)
    {
        return g.support ? m_bars.supports[size_t(g.index)].diameter : m_bars.bottom[size_t(g.index)].diameter;
    }
    double preferredDiameter(Group g) const { return g.support ? m_preferred.top : m_preferred.bottom; }

    // Whether the first layer holds the group's bars: the bottom bars of a
    // member; a support's beside the continuous bars, in both members.
    bool inOneLayer(Group g)
    {
        const int n = count(g);
        if (!g.support) {
            const MemberState &m = m_members[size_t(g.index)];
            const FaceGroup bars{n, diameter(g)};
            return !m.fits || layOut(std::span(&bars, 1), m.room).perLayer[0][1] == 0;
        }
        for (int member : {m_leftOf[size_t(g.index)], m_rightOf[size_t(g.index)]}) {
            if (member < 0 || !m_members[size_t(member)].fits)
                continue;
            const FaceLayout laid = supportFace(m_bars, m_members[size_t(member)], g.index);
            if (laid.perLayer[0][1] + laid.perLayer[1][1] > 0)
                return false;
        }
        return true;
    }

    // The fewest bars of the group's diameter as propose() sizes them.
    void sizeGroup(Group g)
    {
        int &c = count(g);
        bool limited = false;
        const Places places = placesOf(g);
        if (g.support && !m_needed[size_t(g.index)]) {
            c = 0;
        } else if (!(barArea(diameter(g)) > 0) || !std::isfinite(diameter(g)) || places.size == 0) {
            c = fewestBars; // nothing to size them for; a typed diameter that means nothing is said where read
        } else {
            const int guess = c > 0 ? c : firstGuess(g, places);
            const auto [n, found] = fewestPassing(fewestBars, mostBars(g, places), guess,
                                                  [&](int k) { return ownChecksPass(g, k, places); });
            c = n;
            limited = !found;
        }
        (g.support ? m_bars.supportLimited : m_bars.bottomLimited)[size_t(g.index)] = limited;
    }

    // Whether a station fails its top checks with the continuous bars alone.
    bool needsSupportBars(int member, int j)
    {
        const MemberState &m = m_members[size_t(member)];
        if (!m.fits)
            return false;
        return barFailures(m, m.stations[size_t(j)], bottomFace(m_bars, m, size_t(member)),
                           topFace(m_bars, m, false, false), m_resistances[size_t(member)], m_materials)
               & topChecks;
    }

    // How far (m) from the support at the member's end (`atEnd`) or start the
    // shifted envelope hogs more than the continuous bars alone hold, over
    // the half of a span that belongs to that support (a cantilever's whole
    // length): the exact abscissa, not only the stations'.  -1 nowhere.
    double farthestHogging(int member, bool atEnd)
    {
        const MemberState &m = m_members[size_t(member)];
        if (!m.fits || !m_exact)
            return -1;
        const double resistance = -m_resistances[size_t(member)].hogging(m, m_materials,
                                                                        bottomFace(m_bars, m, size_t(member)),
                                                                        topFace(m_bars, m, false, false));
        // The answer depends on that resistance alone, which the rounds
        // seldom change: kept for the next question.
        Farthest &known = m_farthest[size_t(member)][atEnd];
        if (known.asked && known.resistance == resistance)
            return known.distance;
        known = {true, resistance, farthestHogging(m, atEnd, resistance)};
        return known.distance;
    }

    double farthestHogging(const MemberState &m, bool atEnd, double resistance) const
    {
        const double negligible = m_exact->negligible;
        const MemberEnvelope envelope(m_exact->query, m.member, m.length, m_exact->units);
        const auto exceeds = [&](double a, double b) {
            const double hogging = -envelope.moments(a, b).min;
            return hogging > negligible && hogging > resistance;
        };
        // An x in a zone of shift a1 needs the bars where some y within a1
        // of it hogs too much: the farthest such x of each zone, within the
        // support's half of a span.
        const double length = m.length, reach = m.isSpan() ? length / 2 : length;
        double farthest = -1;
        for (const MemberState::Shift &z : m.shifts) {
            // The zone in distances from the support, clipped to the half.
            const double near = atEnd ? length - z.to : z.from, far = atEnd ? length - z.from : z.to;
            const double hi = std::min(far, reach);
            if (!(hi >= near))
                continue;
            const double a1 = z.a1;
            // y measured from the member's start.
            const double from = atEnd ? std::max(0.0, length - hi - a1) : std::max(0.0, near - a1);
            const double to = atEnd ? std::min(length, length - near + a1) : std::min(length, hi + a1);
            if (!exceeds(from, to))
                continue;
            const double distance = atEnd ? length - MemberEnvelope::firstExceeding(from, to, exceeds)
                                          : MemberEnvelope::lastExceeding(from, to, exceeds);
            farthest = std::max(farthest, std::clamp(distance + a1, near, hi));
        }
        return farthest;
    }

    // The lengths of support k's bars that are not typed, from the stations
    // that need them, and whether any station does.  Whether a length
    // changed.
    bool proposeLengths(int k)
    {
        TopBars &t = m_bars.supports[size_t(k)];
        const double lbd = anchorageLength(t.diameter, m_materials.concrete, m_materials.steel) / 1000;
        bool needed = false, changed = false;
        for (bool leftSide : {true, false}) {
            const int member = leftSide ? m_leftOf[size_t(k)] : m_rightOf[size_t(k)];
            double farthest = -1;
            if (member >= 0) {
                const MemberState &m = m_members[size_t(member)];
                // A span's stations belong to their nearer support: the
                // node is the end of the member on its left, the start of
                // the one on its right.
                int first = 0, last = EnvelopeStationCount - 1;
                if (m.isSpan() && leftSide)
                    first = lastOfFirstHalf + 1;
                else if (m.isSpan())
                    last = lastOfFirstHalf;
                for (int j = first; j <= last; ++j)
                    if (needsSupportBars(member, j))
                        farthest = std::max(farthest, leftSide ? m.fromEndNode(j) : m.fromStartNode(j));
                farthest = std::max(farthest, farthestHogging(member, leftSide));
            }
            needed = needed || farthest >= 0;
            if (leftSide ? t.typed.lengthLeft : t.typed.lengthRight)
                continue;
            double length = 0;
            if (farthest >= 0 && !(t.typed.count && t.count <= 0)) {
                const MemberState &m = m_members[size_t(member)];
                length = m.isSpan() ? upToFiveCentimetres(farthest + lbd) : m.length;
            }
            double &side = leftSide ? t.lengthLeft : t.lengthRight;
            changed = changed || side != length;
            side = length;
        }
        m_needed[size_t(k)] = needed;
        return changed;
    }

    // A proposed group of bottom bars holds the largest sagging of the
    // shifted envelope anywhere along its member, which on a long member
    // with a short a1 may lie between two stations: a bar more until it does
    // (the top bars in compression taken as the continuous ones alone).
    void holdSaggingBetweenStations(const std::vector<Group> &proposed)
    {
        if (!m_exact)
            return;
        for (const Group &g : proposed) {
            if (g.support)
                continue;
            const MemberState &m = m_members[size_t(g.index)];
            if (!m.fits || m_bars.bottomLimited[size_t(g.index)])
                continue;
            const MemberEnvelope envelope(m_exact->query, m.member, m.length, m_exact->units);
            const double sagging = envelope.moments(0, m.length).max;
            if (!(sagging > m_exact->negligible))
                continue;
            int &c = count(g);
            const int most = mostBars(g, placesOf(g));
            SectionResistance &r = m_resistances[size_t(g.index)];
            const FaceLayout top = topFace(m_bars, m, false, false);
            while (c < most && r.sagging(m, m_materials, bottomFace(m_bars, m, size_t(g.index)), top) < sagging)
                ++c;
        }
    }

    // Whether the top bars of `member` as they stand hold the hogging of the
    // shifted envelope at every abscissa, not only at the stations: over
    // each stretch reached by the same supports' bars, its exact extreme, a1
    // taken as the member's longest.
    bool hoggingHoldsBetweenStations(int member)
    {
        if (!m_exact || member < 0)
            return true;
        const MemberState &m = m_members[size_t(member)];
        if (!m.fits)
            return true;
        const double length = m.length;
        auto reachOf = [&](int node, bool intoRight) {
            if (node < 0)
                return -HUGE_VAL;
            const TopBars &t = m_bars.supports[size_t(node)];
            return t.count > 0 ? reachLimit(t, intoRight ? t.lengthRight : t.lengthLeft, m, m_materials) : -HUGE_VAL;
        };
        const double startReach = reachOf(m.startNode, true), endReach = reachOf(m.endNode, false);
        std::array<double, 4> cuts{0, std::clamp(startReach, 0.0, length), std::clamp(length - endReach, 0.0, length),
                                   length};
        std::sort(cuts.begin(), cuts.end());
        double a1 = 0;
        for (const MemberState::Shift &z : m.shifts)
            a1 = std::max(a1, z.a1);
        const MemberEnvelope envelope(m_exact->query, m.member, length, m_exact->units);
        const FaceLayout bottom = bottomFace(m_bars, m, size_t(member));
        for (size_t i = 0; i + 1 < cuts.size(); ++i) {
            const double lo = cuts[i], hi = cuts[i + 1];
            if (!(hi > lo))
                continue;
            const double middle = (lo + hi) / 2;
            const FaceLayout top = topFace(m_bars, m, middle <= startReach + lengthTolerance,
                                           length - middle <= endReach + lengthTolerance);
            const double hogging = -envelope.moments(lo - a1, hi + a1).min;
            if (hogging > m_exact->negligible
                && -m_resistances[size_t(member)].hogging(m, m_materials, bottom, top) < hogging)
                return false;
        }
        return true;
    }

    bool hoggingHoldsAround(int node)
    {
        return hoggingHoldsBetweenStations(m_leftOf[size_t(node)])
               && hoggingHoldsBetweenStations(m_rightOf[size_t(node)]);
    }

    // A proposed support's bars hold the hogging anywhere they reach, which
    // may be largest between two stations (a short span hogging more towards
    // its far end): a bar more until they do.
    void holdHoggingBetweenStations(const std::vector<Group> &proposed)
    {
        for (const Group &g : proposed) {
            if (!g.support || m_bars.supportLimited[size_t(g.index)])
                continue;
            int &c = count(g);
            if (c <= 0)
                continue;
            const int most = mostBars(g, placesOf(g));
            while (c < most && !hoggingHoldsAround(g.index))
                ++c;
        }
    }

    // One bar fewer in any proposed group, as long as no check that passed
    // fails and none of the group's own fails; a support's last two bars
    // together, where the bars of the supports beside it carry its stations.
    void giveUpSpareBars(const std::vector<Group> &proposed)
    {
        for (bool changed = true; changed;) {
            changed = false;
            for (const Group &g : proposed) {
                int &c = count(g);
                const int fewer = c > fewestBars ? c - 1 : g.support && c == fewestBars ? 0 : -1;
                if (fewer < 0 || !(barArea(diameter(g)) > 0) || !nothingNewFails(g, fewer, placesOf(g)))
                    continue;
                if (g.support && m_exact) {
                    const bool heldBefore = hoggingHoldsAround(g.index);
                    const int saved = c;
                    c = fewer;
                    const bool held = hoggingHoldsAround(g.index);
                    c = saved;
                    if (heldBefore && !held)
                        continue;
                }
                c = fewer;
                changed = true;
                if (c == 0) {
                    TopBars &t = m_bars.supports[size_t(g.index)];
                    if (!t.typed.lengthLeft)
                        t.lengthLeft = 0;
                    if (!t.typed.lengthRight)
                        t.lengthRight = 0;
                    markReach();
                }
            }
        }
    }

    std::vector<MemberState> &m_members;
    const Materials &m_materials;
    std::vector<SectionResistance> &m_resistances;
    BeamBars &m_bars;
    const ExactEnvelope *m_exact;
    PreferredDiameters m_preferred;
    struct Farthest
    {
        bool asked = false;
        double resistance = 0;
        double distance = -1;
    };
    std::vector<std::array<Farthest, 2>> m_farthest; // by member: at its start, at its end
    std::vector<int> m_leftOf;  // by node: the member whose end it is, -1 for none
    std::vector<int> m_rightOf; // the member whose start it is
    std::vector<int> m_bottomHint;
    std::vector<int> m_supportHint;
    std::vector<bool> m_needed; // by node: some station needs the support's bars
};

} // namespace

double groupArea(int count, double diameter)
{
    return count > 0 && diameter > 0 && std::isfinite(diameter) ? count * barArea(diameter) : 0.0;
}

FaceLayout bottomFace(const BeamBars &bars, const MemberState &member, size_t index)
{
    const FaceGroup group{bars.bottom[index].count, bars.bottom[index].diameter};
    return layOut(std::span(&group, 1), member.room);
}

FaceLayout topFace(const BeamBars &bars, const MemberState &member, int station)
{
    const StationState &s = member.stations[size_t(station)];
    return topFace(bars, member, s.fromStart, s.fromEnd);
}

FaceLayout topFace(const BeamBars &bars, const MemberState &member, bool fromStart, bool fromEnd)
{
    std::array<FaceGroup, 3> groups{FaceGroup{bars.continuousTop.count, bars.continuousTop.diameter}};
    size_t n = 1;
    for (auto [reaches, node] : {std::pair{fromStart, member.startNode}, std::pair{fromEnd, member.endNode}})
        if (reaches && node >= 0)
            groups[n++] = FaceGroup{bars.supports[size_t(node)].count, bars.supports[size_t(node)].diameter};
    return layOut(std::span(groups.data(), n), member.room);
}

FaceLayout supportFace(const BeamBars &bars, const MemberState &member, int node)
{
    const TopBars &t = bars.supports[size_t(node)];
    const std::array<FaceGroup, 2> groups{FaceGroup{bars.continuousTop.count, bars.continuousTop.diameter},
                                          FaceGroup{t.count, t.diameter}};
    return layOut(groups, member.room);
}

double bottomArea(const BeamBars &bars, size_t member)
{
    return groupArea(bars.bottom[member].count, bars.bottom[member].diameter);
}

double topArea(const BeamBars &bars, const MemberState &member, int station)
{
    const StationState &s = member.stations[size_t(station)];
    return topArea(bars, member, s.fromStart, s.fromEnd);
}

double topArea(const BeamBars &bars, const MemberState &member, bool fromStart, bool fromEnd)
{
    double area = groupArea(bars.continuousTop.count, bars.continuousTop.diameter);
    if (fromStart) {
        const TopBars &t = bars.supports[size_t(member.startNode)];
        area += groupArea(t.count, t.diameter);
    }
    if (fromEnd) {
        const TopBars &t = bars.supports[size_t(member.endNode)];
        area += groupArea(t.count, t.diameter);
    }
    return area;
}

double reachLimit(const TopBars &bars, double length, const MemberState &member, const Materials &materials)
{
    if (!(length > 0))
        return -std::numeric_limits<double>::infinity();
    if (member.member.kind == Member::Cantilever && length >= member.length - lengthTolerance)
        return std::numeric_limits<double>::infinity();
    return length - anchorageLength(bars.diameter, materials.concrete, materials.steel) / 1000;
}

BeamBars designBars(std::vector<MemberState> &members, int nodeCount, const ReinforcementInput &input,
                    const Materials &materials, std::vector<SectionResistance> &resistances,
                    const ExactEnvelope *exact)
{
    BeamBars bars;
    BarDesigner(members, nodeCount, materials, resistances, bars, exact).run(input);
    return bars;
}

} // namespace velbo::reinforcement
