// A drawing area with user coordinates and a persistent image: what the
// program draws its diagrams (and sketches) into, without any window.
//
// The image has a fixed size in pixels, and a pixel ratio: on a screen with
// two device pixels to a pixel the image holds twice as many in each
// direction, so that lines and text are drawn sharp rather than stretched.
// Sizes and positions are always in (device-independent) pixels.  User coordinates are four numbers:
// the x value at the left edge, the y value at the top edge, and the extents
// from the left edge to the right edge and from the top edge to the bottom
// edge.  A negative height makes y grow upwards.  A width or height of 0 is
// never applied: the picture keeps the value it had, so that no drawing ever
// divides by zero.
//
// Two layers: a background picture (none at first) and the drawing over it.
// Clearing the drawing leaves the background; removing the background erases
// the drawing as well.  Everything drawn is also kept as lines and texts
// (drawing()), for printing sharp at any size.  Lines are solid, in the pen's
// colour and width (in pixels), without smoothing, so that a horizontal axis
// stays one crisp row.
#pragma once

#include "report/LineDrawing.h"

#include <QColor>
#include <QFont>
#include <QFontMetricsF>
#include <QString>
#include <QImage>
#include <QPointF>
#include <QPolygonF>
#include <QSize>

namespace velbo {

// The user coordinate system of a picture.
struct UserScale
{
    double left = 0;
    double top = 0;
    double width = 1;
    double height = 1;

    bool operator==(const UserScale &) const = default;
};

class UserPicture
{
public:
    // Whether the picture paints its image as it goes, or only keeps the
    // lines and texts (for print alone, where the pixels are never needed).
    enum class Pixels { Kept, None };

    explicit UserPicture(QSize pixels = QSize(1, 1), const QColor &background = Qt::white,
                         Pixels kept = Pixels::Kept);

    QSize size() const { return m_size; }
    // A new size empties the picture (background and drawing).
    void resize(QSize pixels);
    double pixelRatio() const { return m_ratio; }
    // A new ratio (below 1 counts as 1) empties the picture like a new size.
    void setPixelRatio(double ratio);

    // --- user coordinates -----------------------------------------------------
    UserScale scale() const { return m_scale; }
    // Applies each of the four values; a width or height of 0 is skipped and
    // the old one stays.
    void setScale(const UserScale &scale);
    void setScaleLeft(double left) { m_scale.left = left; }
    void setScaleTop(double top) { m_scale.top = top; }
    void setScaleWidth(double width);
    void setScaleHeight(double height);
    // Where a point in user coordinates falls, in pixels from the top left
    // corner of the image (fractions kept).
    QPointF toPixels(QPointF user) const;
    // The reverse: the point in user coordinates that falls on a place in
    // pixels.
    QPointF toUser(QPointF pixels) const;

    // --- pen ----------------------------------------------------------------------
    QColor penColor() const { return m_penColor; }
    void setPenColor(const QColor &colour) { m_penColor = colour; }
    int penWidth() const { return m_penWidth; }
    // Widths below 1 pixel count as 1.
    void setPenWidth(int pixels);
    // Where the pen stands, in user coordinates.
    QPointF currentPoint() const { return m_current; }
    void moveTo(QPointF user) { m_current = user; }

    // --- drawing ----------------------------------------------------------------
    // A line from `from` to `to`; the pen then stands at `to`.
    void line(QPointF from, QPointF to);
    // A line from the pen's position to `to`; the pen then stands at `to`.
    void lineTo(QPointF to);
    // A line from the pen's position to each point in turn, as lineTo() each.
    void lineTo(const QPolygonF &points);

    // Writes text in the pen's colour with its upper-left corner at a point
    // in user coordinates; the pen then stands at that point.
    void drawText(QPointF upperLeft, const QString &text, const QFont &font);
    // The size of a text in user units (always positive).
    QSizeF textSize(const QString &text, const QFont &font) const;
    // The same in pixels: its advance and its line's height, the box
    // drawText() fills below its upper-left corner.
    QSizeF textPixelSize(const QString &text, const QFont &font) const;
    // The metrics those sizes come from, for measuring many texts at once.
    QFontMetricsF fontMetrics(const QFont &font) const;
    // A size in pixels expressed in user units (always positive).
    QSizeF toUserSize(QSizeF pixels) const;

    // The drawing becomes the background picture alone (or plain background
    // colour when there is none); the pen goes back to (0, 0).
    void clear();

    // --- background picture -----------------------------------------------------
    QImage background() const { return m_background; }
    bool hasBackground() const { return !m_background.isNull(); }
    // The present drawing becomes the background (it then survives clear()).
    void keepDrawingAsBackground();
    // Removes the background picture, and the drawing with it.
    void removeBackground();

    // The persistent image: background and drawing as they stand (a single
    // pixel of background without pixels kept).
    const QImage &image() const { return m_image; }
    // The same as lines and texts, in pixels: what a printed page draws.
    const LineDrawing &drawing() const { return m_drawing; }
    QColor backgroundColor() const { return m_backgroundColor; }

private:
    void paintLines(const QPolygonF &path);

    Pixels m_pixels = Pixels::Kept;
    QSize m_size;
    double m_ratio = 1;
    QImage m_image;
    QImage m_background;
    LineDrawing m_drawing;
    LineDrawing m_backgroundDrawing;
    QColor m_backgroundColor;
    UserScale m_scale;
    QColor m_penColor = Qt::black;
    int m_penWidth = 1;
    QPointF m_current;
};

} // namespace velbo
