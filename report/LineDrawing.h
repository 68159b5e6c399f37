// A picture kept as what was drawn on it, lines and texts in pixel
// coordinates, rather than as pixels: painted into any rectangle of any
// device it stays sharp, and on a PDF it is a few hundred bytes of vectors
// and real text instead of a large image.
#pragma once

#include <QColor>
#include <QFont>
#include <QImage>
#include <QList>
#include <QPointF>
#include <QPolygonF>
#include <QSize>
#include <QString>

#include <variant>

class QPainter;
class QRectF;

namespace velbo {

class LineDrawing
{
public:
    // A polyline in a solid pen `width` pixels wide, flat-capped.
    struct Stroke
    {
        QPolygonF points;
        QColor colour;
        int width = 1;
    };
    // A text with its baseline's left end at `baseline`.
    struct Label
    {
        QPointF baseline;
        QString text;
        QFont font;
        QColor colour;
    };
    using Item = std::variant<Stroke, Label>;

    LineDrawing() = default;
    // An empty drawing of `size` pixels on `background`, whose image has
    // `pixelRatio` device pixels to a pixel.
    LineDrawing(QSize size, const QColor &background, double pixelRatio = 1);

    QSize size() const { return m_size; }
    double pixelRatio() const { return m_ratio; }
    QColor background() const { return m_background; }
    bool isEmpty() const { return m_items.isEmpty(); }
    const QList<Item> &items() const { return m_items; }

    // Each gives back the item it added.
    const Stroke &addStroke(const QPolygonF &points, const QColor &colour, int width);
    const Label &addLabel(QPointF baseline, const QString &text, const QFont &font, const QColor &colour);

    // Fills `target` with the background and draws every item stretched
    // from the drawing's size into it, in the order they were added; a
    // text keeps its proportions, scaled by the lesser of the two stretches
    // from its baseline's left end.
    void paint(QPainter &painter, const QRectF &target) const;
    // The drawing as an image at its own size and pixel ratio, painted as a
    // picture paints it: unsmoothed lines, the same pixels.
    QImage toImage() const;
    // One item painted onto an image, as toImage() paints it.
    static void paintStroke(QImage &image, const Stroke &stroke);
    static void paintLabel(QImage &image, const Label &label);

private:
    QSize m_size;
    double m_ratio = 1;
    QColor m_background = Qt::white;
    QList<Item> m_items;
};

} // namespace velbo
