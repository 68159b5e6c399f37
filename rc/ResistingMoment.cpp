// Strain compatibility for sagging and hogging moments.  Both are worked out
// from the compressed edge: depths are measured from it, forces are positive
// in compression, and the moment is taken about that edge.
#include "rc/ResistingMoment.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace velbo {

namespace {

// The concrete that can be compressed, seen from the compressed edge:
// `edgeWidth` over the first `edgeDepth`, `width` from there to `height`.
struct Profile
{
    double edgeWidth;
    double edgeDepth;
    double width;
    double height;
};

// The section's axial force (compression positive) and its moment about the
// compressed edge for a neutral axis at `x` > 0.
struct Stress
{
    double axial = 0;
    double moment = 0;
};

class Equilibrium
{
public:
    Equilibrium(const Profile &profile, std::vector<BarLayer> bars, double fcd, const Steel &steel)
        : m_profile(profile), m_bars(std::move(bars)), m_fcd(fcd), m_fyd(steel.fyd()), m_es(steel.Es)
    {}

    Stress at(double x) const
    {
        Stress s;
        // The block stops at the far face, however deep the axis.
        const double block = std::min(stressBlockDepthRatio * x, m_profile.height);
        const double edge = std::min(block, m_profile.edgeDepth);
        const double below = block - edge;
        const double edgeForce = m_fcd * m_profile.edgeWidth * edge;
        const double belowForce = m_fcd * m_profile.width * below;
        s.axial = edgeForce + belowForce;
        // About the compressed edge a compression at depth y turns the
        // section by −F·y; the tension steel's moment is then positive.
        s.moment = -(edgeForce * edge / 2 + belowForce * (edge + below / 2));
        for (const BarLayer &bar : m_bars) {
            const double force = bar.area * barStress(concreteUltimateStrain * (x - bar.depth) / x);
            s.axial += force;
            s.moment -= force * bar.depth;
        }
        return s;
    }

    // The axial force as x tends to 0: every bar below the edge yields in
    // tension, one right at the edge keeps εcu.
    double axialAtZero() const
    {
        double n = 0;
        for (const BarLayer &bar : m_bars)
            n += bar.area * (bar.depth > 0 ? -m_fyd : barStress(concreteUltimateStrain));
        return n;
    }

private:
    double barStress(double strain) const { return std::clamp(m_es * strain, -m_fyd, m_fyd); }

    Profile m_profile;
    std::vector<BarLayer> m_bars; // depths from the compressed edge
    double m_fcd;
    double m_fyd;
    double m_es;
};

bool positive(double v)
{
    return std::isfinite(v) && v > 0;
}

bool usable(const Section &section, std::span<const BarLayer> layers, const Concrete &concrete,
            const Steel &steel)
{
    if (!positive(section.webWidth) || !positive(section.height) || !positive(concrete.fcd)
        || !positive(steel.fyk) || !positive(steel.Es))
        return false;
    if (!std::isfinite(section.flangeWidth) || !std::isfinite(section.flangeDepth)
        || section.flangeDepth < 0 || section.flangeDepth > section.height)
        return false;
    if (section.flangeDepth > 0 && !positive(section.flangeWidth))
        return false;
    return std::all_of(layers.begin(), layers.end(), [&](const BarLayer &l) {
        return std::isfinite(l.area) && l.area >= 0 && std::isfinite(l.depth) && l.depth >= 0
            && l.depth <= section.height;
    });
}

// `bars` with their depths from the compressed edge, bars of no area left out.
MomentResistance resist(const Profile &profile, std::vector<BarLayer> bars, double fcd,
                        const Steel &steel)
{
    std::erase_if(bars, [](const BarLayer &b) { return b.area == 0; });
    const Equilibrium eq(profile, bars, fcd, steel);
    if (bars.empty())
        return {};
    if (eq.axialAtZero() >= 0) {
        // Bars at the compressed edge itself that outweigh the others: the
        // axis tends to the edge, every bar below it yields in tension and
        // those at the edge balance them with no lever arm.  The limit of
        // bars a hair below the edge, not a section that resists nothing.
        MomentResistance limit;
        for (const BarLayer &bar : bars)
            if (bar.depth > 0)
                limit.moment += bar.area * steel.fyd() * bar.depth;
        return limit;
    }

    // At x = 2.5·h every bar is above the axis and compressed, the block
    // fills the section: the axial force is positive there.
    double lo = 0;
    double hi = 2 * profile.height / stressBlockDepthRatio;
    double axialHi = eq.at(hi).axial;
    double axialLo = eq.axialAtZero();
    for (;;) {
        const double mid = lo + (hi - lo) / 2;
        if (mid <= lo || mid >= hi)
            break;
        const double n = eq.at(mid).axial;
        if (n < 0) {
            lo = mid;
            axialLo = n;
        } else {
            hi = mid;
            axialHi = n;
        }
    }
    const double x = (lo > 0 && -axialLo < axialHi) ? lo : hi;

    double deepest = 0;
    for (const BarLayer &bar : bars)
        deepest = std::max(deepest, bar.depth);
    return MomentResistance{eq.at(x).moment, x, concreteUltimateStrain * (deepest - x) / x};
}

} // namespace

MomentResistance sagResistance(const Section &section, std::span<const BarLayer> layers,
                               const Concrete &concrete, const Steel &steel)
{
    if (!usable(section, layers, concrete, steel))
        return {};
    const Profile profile{section.flangeWidth, section.flangeDepth, section.webWidth, section.height};
    return resist(profile, std::vector<BarLayer>(layers.begin(), layers.end()), concrete.fcd, steel);
}

MomentResistance hogResistance(const Section &section, std::span<const BarLayer> layers,
                               const Concrete &concrete, const Steel &steel)
{
    if (!usable(section, layers, concrete, steel))
        return {};
    const Profile profile{section.webWidth, 0, section.webWidth, section.height};
    std::vector<BarLayer> fromBottom;
    fromBottom.reserve(layers.size());
    for (const BarLayer &l : layers)
        fromBottom.push_back(BarLayer{l.area, section.height - l.depth});
    MomentResistance r = resist(profile, std::move(fromBottom), concrete.fcd, steel);
    if (r.moment != 0) // no "-0" for a section that resists nothing
        r.moment = -r.moment;
    return r;
}

} // namespace velbo
