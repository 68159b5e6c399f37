#include "calc/Solver.h"

#include <QString>
#include <algorithm>
#include <charconv>
#include <cmath>
#include <vector>

namespace velbo {

using namespace Qt::StringLiterals;

namespace {

// One step of the calculation.  Its value is stored only when it is a finite
// number: a division by zero or an overflow leaves the target as it was, the
// way a failing step of a command run with errors suppressed does.
inline bool put(double &target, double value)
{
    if (!std::isfinite(value))
        return false;
    target = value;
    return true;
}

// Which steps could not be made, to name the spans at fault afterwards.
struct Faults
{
    explicit Faults(int spans)
        : span(size_t(spans), 0), zeroArea(size_t(spans), 0), singularNode(size_t(spans) + 1, 0) {}

    void spanFailed(int i, bool ok) { if (!ok) span[size_t(i)] = 1; }
    // A step on node j failed: a zero pivot makes the system singular there;
    // anything else overflowed in the spans that meet at the node.
    void nodeFailed(int j, bool ok, double pivot)
    {
        if (ok)
            return;
        if (pivot == 0.0) {
            singularNode[size_t(j)] = 1;
            return;
        }
        if (j > 0)
            span[size_t(j) - 1] = 1;
        if (j < int(span.size()))
            span[size_t(j)] = 1;
    }

    bool modulus = false;
    std::vector<char> span;
    std::vector<char> zeroArea;
    std::vector<char> singularNode;
};

QString spanList(const std::vector<int> &numbers)
{
    QString text = numbers.size() == 1 ? u"campata "_s : u"campate "_s;
    for (size_t i = 0; i < numbers.size(); ++i) {
        if (i > 0)
            text += u", "_s;
        text += QString::number(numbers[i]);
    }
    return text;
}

QStringList warningsFor(const BeamModel &beam, const BeamResults &out, const Faults &faults)
{
    QStringList warnings;
    const int n = int(out.spans.size());
    if (n == 0)
        return warnings;
    if (faults.modulus)
        warnings << u"Modulo elastico fuori scala"_s;
    else if (out.effectiveModulus == 0.0)
        warnings << u"Modulo elastico nullo"_s;

    for (int i = 0; i < n; ++i) {
        const QString span = u"Campata %1: "_s.arg(i + 1);
        const bool zeroLength = beam.span(i + 1).length == 0.0;
        const bool zeroArea = faults.zeroArea[size_t(i)];
        if (zeroLength)
            warnings << span + u"luce nulla"_s;
        if (zeroArea)
            warnings << span + u"sezione di area nulla"_s;
        if (!zeroLength && !zeroArea && faults.span[size_t(i)])
            warnings << span + u"valori fuori scala"_s;
    }

    std::vector<int> singularSpans;
    for (int j = 0; j <= n; ++j) {
        if (!faults.singularNode[size_t(j)])
            continue;
        for (int i : {j, j + 1}) // the spans meeting at node j + 1, numbered from 1
            if (i >= 1 && i <= n && (singularSpans.empty() || singularSpans.back() < i))
                singularSpans.push_back(i);
    }
    if (!singularSpans.empty())
        warnings << u"Sistema singolare: "_s + spanList(singularSpans);
    return warnings;
}

} // namespace

double listedLength(double length)
{
    if (!std::isfinite(length))
        return length;
    const double a = std::fabs(length);
    const double scaled = a * 100;
    const double whole = std::floor(scaled);
    const double fraction = scaled - whole;
    // Below 2^40 the product is within 2^-13 of the exact one, so a fraction
    // clear of one half by more than that rounds as the exact value does.
    if (scaled < 0x1p40 && std::fabs(fraction - 0.5) > 1e-3)
        return std::copysign((fraction > 0.5 ? whole + 1 : whole) / 100, length);

    // Close to a half: decide on the exact decimal value of the double.
    const double eighths = a * 8;
    if (eighths < 0x1p49 && std::fmod(eighths, 2.0) == 1.0) {
        // An odd number of eighths is an exact half-hundredth (and a*100 is
        // exact): the listing rounds it away from zero.
        return std::copysign((whole + 1) / 100, length);
    }
    char text[400];
    const auto end = std::to_chars(text, text + sizeof text, a, std::chars_format::fixed, 2).ptr;
    double rounded = 0;
    std::from_chars(text, end, rounded);
    return std::copysign(rounded, length);
}

BeamResults solve(const BeamModel &beam)
{
    BeamResults out;
    const int n = std::max(beam.spanCount, 0);
    out.rotation.fill(0.0, n + 1);
    out.spans.resize(n);
    Faults faults(n);

    // Effective modulus: kg/cm^2 to t/m^2, or N/mm^2 to kN/m^2.
    const double toPerSquareMetre = beam.unitSystem == UnitSystem::Technical ? 10 : 1000;
    faults.modulus = !put(out.effectiveModulus, beam.modulus * toPerSquareMetre);
    const double E = out.effectiveModulus;
    if (n == 0)
        return out;

    // Section properties, stiffness and fixed-end moments of every span.
    for (int i = 0; i < n; ++i) {
        const SpanEntry s = beam.span(i + 1);
        SpanResults &r = out.spans[i];
        double b = 0, h = 0, o = 0, t = 0;
        bool ok = put(b, s.webWidth / 100) & put(h, s.totalHeight / 100)
                  & put(o, s.flangeOverhang / 100) & put(t, s.flangeThickness / 100);
        // The web over the whole height, plus a flange overhang each side at the top.
        const bool area = put(r.sectionArea, b * h + 2 * o * t);
        faults.zeroArea[size_t(i)] = area && r.sectionArea == 0.0;
        ok &= area;
        ok &= put(r.firstMoment, b * (h * h) / 2 + o * (t * t));
        ok &= put(r.centroidDepth, r.firstMoment / r.sectionArea);
        ok &= put(r.topInertia, b * (h * h * h) / 3 + 2 * o * (t * t * t) / 3);
        ok &= put(r.inertia, r.topInertia - r.sectionArea * (r.centroidDepth * r.centroidDepth));
        ok &= put(r.stiffness, E * r.inertia / s.length);
        ok &= put(r.fixedEndMoment, s.load * (s.length * s.length) / 12);
        faults.spanFailed(i, ok);
    }

    // The tridiagonal system, one row per node, each row eliminated against
    // the one before as soon as it is built.  R becomes the rotations.
    std::vector<double> D(size_t(n) + 1, 0.0), U(size_t(n) + 1, 0.0);
    QList<double> &R = out.rotation;
    auto k = [&](int i) { return out.spans[i].stiffness; };
    auto F = [&](int i) { return out.spans[i].fixedEndMoment; };

    faults.spanFailed(0, put(D[0], 4 * k(0)) & put(U[0], 2 * k(0))
                             & put(R[0], beam.supportMoment(1) + F(0)));
    for (int j = 1; j <= n; ++j) {
        faults.spanFailed(j - 1, put(D[j], 4 * k(j - 1))
                                     & put(R[j], beam.supportMoment(j + 1) - F(j - 1)));
        if (j < n) {
            faults.spanFailed(j, put(D[j], D[j] + 4 * k(j)) & put(U[j], 2 * k(j))
                                     & put(R[j], R[j] + F(j)));
        }
        faults.nodeFailed(j - 1, put(D[j], D[j] - U[j - 1] * U[j - 1] / D[j - 1]), D[j - 1]);
        faults.nodeFailed(j - 1, put(R[j], R[j] - U[j - 1] * R[j - 1] / D[j - 1]), D[j - 1]);
    }

    faults.nodeFailed(n, put(R[n], R[n] / D[n]), D[n]);
    for (int j = n - 1; j >= 0; --j)
        faults.nodeFailed(j, put(R[j], (R[j] - U[j] * R[j + 1]) / D[j]), D[j]);

    // Span-end moments (sagging positive), start shears and the stations.
    for (int i = 0; i < n; ++i) {
        const SpanEntry s = beam.span(i + 1);
        SpanResults &r = out.spans[i];
        const double q = s.load;
        bool ok = put(r.momentLeft, -r.fixedEndMoment + r.stiffness * (4 * R[i] + 2 * R[i + 1]));
        ok &= put(r.momentRight, -(r.fixedEndMoment + r.stiffness * (2 * R[i] + 4 * R[i + 1])));
        ok &= put(r.shearLeft, (r.momentRight - r.momentLeft) / s.length + q * s.length / 2);

        r.stationMoment[0] = r.momentLeft;
        r.stationShear[0] = r.shearLeft;
        const double shown = listedLength(s.length);
        for (int j = 1; j < StationCount; ++j) {
            double &x = r.stationAbscissa[j];
            ok &= put(x, j * shown / 5);
            ok &= put(r.stationShear[j], r.shearLeft - q * x);
            ok &= put(r.stationMoment[j], r.momentLeft + r.shearLeft * x - q * (x * x) / 2);
        }
        faults.spanFailed(i, ok);
    }

    out.warnings = warningsFor(beam, out, faults);
    return out;
}

} // namespace velbo
