#include "report/DiagramGeometry.h"

#include "calc/Solver.h"

#include <algorithm>
#include <cmath>

#include <QFont>

namespace velbo {

namespace {

// The range is widened until the curve keeps this share of the half picture
// free: 5 % of its farthest value.
constexpr double FitMargin = 1.05;
// The picture shows ±0.75·R: the height is 1.5·R.
constexpr double Shown = 1.5;

// A step of the drawing: its value is kept only when it is a finite number,
// otherwise the target stays as the failed step left it.
inline void put(double &target, double value)
{
    if (std::isfinite(value))
        target = value;
}

enum class Kind { Moment, Shear, Deflection };

struct SpanForces
{
    double length = 0;
    double load = 0;
    double momentLeft = 0;
    double momentRight = 0;
    double shearLeft = 0;
    double shearRight = 0;
};

SpanForces forcesOf(const BeamModel &beam, const BeamResults &results, int i)
{
    const SpanEntry span = beam.span(i + 1);
    const SpanResults &r = results.spans[i];
    SpanForces f{span.length, span.characteristicLoad(), r.momentLeft, r.momentRight, r.shearLeft, 0};
    put(f.shearRight, f.shearLeft - f.load * f.length);
    return f;
}

// Downward deflection (m) of a span at x, from its end rotations, its load
// and its flexural stiffness E'.I.
double deflectionAt(double x, double length, double thetaLeft, double thetaRight, double load, double EI)
{
    if (length <= 0)
        return 0;
    const double xi = x / length;
    double w = 0;
    put(w, length * (thetaLeft * (xi - 2 * xi * xi + xi * xi * xi) + thetaRight * (xi * xi * xi - xi * xi)));
    if (EI > 0)
        put(w, w + load * std::pow(length, 4) * xi * xi * (1 - xi) * (1 - xi) / (24 * EI));
    return w;
}

BeamDiagram diagram(const BeamModel &beam, const BeamResults &results, Kind kind,
                    const DesignResults *design = nullptr, const QLocale &locale = QLocale())
{
    BeamDiagram d;
    d.warnings = results.warnings;
    const int n = int(results.spans.size());
    QList<SpanForces> spans;
    spans.reserve(n);
    for (int i = 0; i < n; ++i)
        spans.append(forcesOf(beam, results, i));

    double peak = 0;
    for (const SpanForces &s : spans) {
        put(d.totalLength, d.totalLength + s.length);
        d.longestSpan = std::max(d.longestSpan, s.length);
        if (kind == Kind::Moment) {
            double simple = 0;
            put(simple, s.load * (s.length * s.length) / 8);
            peak = std::max({peak, std::abs(s.momentLeft), std::abs(s.momentRight), std::abs(simple)});
        } else if (kind == Kind::Deflection) {
            // The curve itself sets the scale (below).
        } else {
            peak = std::max({peak, std::abs(s.shearLeft), std::abs(s.shearRight)});
        }
    }
    d.peak = peak;
    // Evaluated in this order; with no span of positive length the division
    // fails and the range stays 0 until it is raised to the peak.
    if (kind == Kind::Moment)
        put(d.range, peak * d.totalLength / d.longestSpan * 0.16 / 0.212);
    else if (kind == Kind::Shear)
        put(d.range, 2 * peak * d.totalLength / d.longestSpan * 0.16 / 0.212);
    if (d.range < peak)
        d.range = peak;

    if (n > 0) {
        d.curve.reserve(kind == Kind::Moment ? 22 * n + 2 : 2 * n + 2);
        d.curve.append(QPointF(1, 0));
        double x = 1;
        int i = 0;
        for (const SpanForces &s : spans) {
            if (kind == Kind::Deflection) {
                const double EI = results.effectiveModulus * results.spans[i].inertia;
                const double a = results.rotation.value(i), b = results.rotation.value(i + 1);
                for (int j = 0; j <= 20; ++j) {
                    double at = 0;
                    put(at, j * s.length / 20);
                    d.curve.append(QPointF(x + at, -1000 * deflectionAt(at, s.length, a, b, s.load, EI)));
                }
                if (design && design->computed && i < design->spans.size()) {
                    const Extreme &f = design->spans[i].maxDeflection;
                    if (f.value > 0) {
                        d.marks.append(QLineF(x + f.x, 0, x + f.x, -f.value));
                        d.markTexts.append(QStringLiteral("f = %1 mm").arg(locale.toString(f.value, 'f', 2)));
                    }
                }
            } else if (kind == Kind::Moment) {
                d.curve.append(QPointF(x, -s.momentLeft));
                for (int j = 1; j <= 20; ++j) {
                    double at = 0, moment = 0;
                    put(at, j * s.length / 20);
                    put(moment, s.momentLeft + s.shearLeft * at - s.load * (at * at) / 2);
                    d.curve.append(QPointF(x + at, -moment));
                }
            } else {
                d.curve.append(QPointF(x, s.shearLeft));
                d.curve.append(QPointF(x + s.length, s.shearRight));
            }
            if (design && design->computed && kind != Kind::Deflection && i < design->ultimate.spans.size()) {
                for (const EnvelopeStation &e : design->ultimate.spans[i].stations) {
                    if (kind == Kind::Moment) {
                        d.envelopeMax.append(QPointF(x + e.x, -e.momentMax));
                        d.envelopeMin.append(QPointF(x + e.x, -e.momentMin));
                    } else {
                        d.envelopeMax.append(QPointF(x + e.x, e.shearMax));
                        d.envelopeMin.append(QPointF(x + e.x, e.shearMin));
                    }
                }
            }
            put(x, x + s.length);
            ++i;
        }
        d.curve.append(QPointF(1 + d.totalLength, 0));
        d.axis = QLineF(1, 0, 1 + d.totalLength, 0);
    }

    double extent = 0;
    for (const QPolygonF *line : {&d.curve, &d.envelopeMax, &d.envelopeMin})
        for (const QPointF &p : *line)
            if (std::isfinite(p.y()))
                extent = std::max(extent, std::abs(p.y()));
    d.pictureRange = std::max(d.range, extent * FitMargin / (Shown / 2));
    if (d.pictureRange == 0 || !std::isfinite(d.pictureRange))
        d.pictureRange = 1;
    const double R = d.pictureRange;
    d.scale = UserScale{0, Shown * R / 2, d.totalLength + 2, -Shown * R};

    if (n > 0) {
        const double halfWidth = d.totalLength / 50;
        const double height = R / 25;
        double at = 0;
        for (int k = 0; k <= n; ++k) {
            if (k > 0)
                put(at, at + spans[k - 1].length);
            const double x = 1 + at;
            d.supports.append(QPolygonF{QPointF(x, 0), QPointF(x - halfWidth, -height),
                                        QPointF(x + halfWidth, -height), QPointF(x, 0)});
        }
    }
    return d;
}

} // namespace

BeamDiagram momentDiagram(const BeamModel &beam, const BeamResults &results)
{
    return diagram(beam, results, Kind::Moment);
}

BeamDiagram shearDiagram(const BeamModel &beam, const BeamResults &results)
{
    return diagram(beam, results, Kind::Shear);
}

BeamDiagram momentDiagram(const BeamModel &beam, const BeamResults &results, const DesignResults &design)
{
    return diagram(beam, results, Kind::Moment, &design);
}

BeamDiagram shearDiagram(const BeamModel &beam, const BeamResults &results, const DesignResults &design)
{
    return diagram(beam, results, Kind::Shear, &design);
}

BeamDiagram deflectionDiagram(const BeamModel &beam, const BeamResults &results, const DesignResults &design,
                              const QLocale &locale)
{
    return diagram(beam, results, Kind::Deflection, &design, locale);
}

BeamDiagram momentDiagram(const BeamModel &beam) { return momentDiagram(beam, solve(beam)); }

BeamDiagram shearDiagram(const BeamModel &beam) { return shearDiagram(beam, solve(beam)); }

void drawDiagram(UserPicture &picture, const BeamDiagram &diagram, const QColor &axisColour)
{
    picture.clear();
    picture.setPenWidth(1);
    picture.setScale(diagram.scale);
    if (!diagram.curve.isEmpty()) {
        picture.setPenColor(DiagramCurveColor);
        picture.moveTo(diagram.curve.front());
        picture.lineTo(diagram.curve.mid(1));
    }
    picture.setPenColor(DiagramEnvelopeColor);
    for (const QPolygonF *envelope : {&diagram.envelopeMax, &diagram.envelopeMin}) {
        if (envelope->isEmpty())
            continue;
        picture.moveTo(envelope->front());
        picture.lineTo(envelope->mid(1));
    }
    QFont small(QStringLiteral("DejaVu Sans"));
    small.setPixelSize(11);
    for (qsizetype k = 0; k < diagram.marks.size(); ++k) {
        const QLineF &mark = diagram.marks[k];
        picture.line(mark.p1(), mark.p2());
        picture.drawText(QPointF(mark.x2(), mark.y2()), diagram.markTexts.value(k), small);
    }
    if (!diagram.envelopeMax.isEmpty()) {
        // The legend, top left: which colour is which.
        const double top = diagram.scale.top;
        const double line = picture.textSize(QStringLiteral("M"), small).height();
        picture.setPenColor(DiagramCurveColor);
        picture.drawText(QPointF(0.1, top), QStringLiteral("— caratteristica"), small);
        picture.setPenColor(DiagramEnvelopeColor);
        picture.drawText(QPointF(0.1, top - line), QStringLiteral("— inviluppo SLU (max, min)"), small);
    }
    picture.setPenColor(axisColour);
    if (!diagram.axis.isNull())
        picture.line(diagram.axis.p1(), diagram.axis.p2());
    for (const QPolygonF &support : diagram.supports) {
        picture.moveTo(support.front());
        picture.lineTo(support.mid(1));
    }
}

} // namespace velbo
