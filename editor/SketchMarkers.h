// Where the three markers of the sketch go when the current cell of the
// spans grid or of the supports grid changes: the arrow under the selected
// span or support, the striped load band and the value label above it.
//
// Positions are the upper-left corners in sketch units (y grows upwards, so
// a marker whose upper edge is at y covers y - height to y); sizes are the
// markers' sizes on screen expressed in sketch units.
#pragma once

#include <QPointF>
#include <QSizeF>
#include <QString>
#include <optional>

namespace velbo::markers {

struct Placement
{
    bool showValue = false;               // band and label shown
    std::optional<QPointF> arrow;         // nullopt: stays where it was
    std::optional<QPointF> band;
    std::optional<double> bandWidth;
    std::optional<QPointF> label;
    QString labelText;
};

// The label of a span's uniform loads, as stored (an empty one is 0), with
// their sum and the unit: "  G1 10 + G2 2,5 + Q 5 = 17,5 kN/m".
QString spanLoadLabel(const QString &g1, const QString &g2, const QString &q, const QString &unit);
// The label of a support's moment: "  7 kNm".
QString supportMomentLabel(const QString &moment, const QString &unit);

// A span: X1, x2 and the load label of the current span, the axis ordinate
// (Text15); the label size is that of the new text.  The band and the label
// show on the columns of the loads G1, G2 and Q.
Placement forSpan(int column, const QString &x1, const QString &x2, const QString &axis,
                  const QString &loadLabel, QSizeF arrow, double bandHeight, QSizeF label);

// A support: its PosX, PosY and moment label; the label size is that of the
// text the label shows before this change.  An empty PosX or PosY leaves
// the markers where they were.
Placement forSupport(int column, const QString &posX, const QString &posY, const QString &momentLabel,
                     QSizeF arrow, QSizeF label);

} // namespace velbo::markers
