#include "report/UserPicture.h"

#include <QFontMetricsF>

#include <algorithm>
#include <cmath>

namespace velbo {

UserPicture::UserPicture(QSize pixels, const QColor &background, Pixels kept)
    : m_pixels(kept)
    , m_backgroundColor(background)
{
    resize(pixels);
}

void UserPicture::resize(QSize pixels)
{
    m_size = pixels.expandedTo(QSize(1, 1));
    // Without pixels the image stays a single one, there for measuring text.
    m_image = QImage(m_pixels == Pixels::Kept ? (QSizeF(m_size) * m_ratio).toSize() : QSize(1, 1),
                     QImage::Format_RGB32);
    m_image.setDevicePixelRatio(m_ratio);
    m_background = QImage();
    m_image.fill(m_backgroundColor);
    m_drawing = m_backgroundDrawing = LineDrawing(m_size, m_backgroundColor, m_ratio);
}

void UserPicture::setPixelRatio(double ratio)
{
    ratio = std::max(ratio, 1.0);
    if (ratio == m_ratio)
        return;
    m_ratio = ratio;
    resize(m_size);
}

void UserPicture::setScale(const UserScale &scale)
{
    setScaleLeft(scale.left);
    setScaleTop(scale.top);
    setScaleWidth(scale.width);
    setScaleHeight(scale.height);
}

void UserPicture::setScaleWidth(double width)
{
    if (width != 0)
        m_scale.width = width;
}

void UserPicture::setScaleHeight(double height)
{
    if (height != 0)
        m_scale.height = height;
}

QPointF UserPicture::toPixels(QPointF user) const
{
    return {(user.x() - m_scale.left) * m_size.width() / m_scale.width,
            (user.y() - m_scale.top) * m_size.height() / m_scale.height};
}

QPointF UserPicture::toUser(QPointF pixels) const
{
    return {m_scale.left + pixels.x() * m_scale.width / m_size.width(),
            m_scale.top + pixels.y() * m_scale.height / m_size.height()};
}

void UserPicture::setPenWidth(int pixels) { m_penWidth = std::max(pixels, 1); }

void UserPicture::line(QPointF from, QPointF to) { paintLines(QPolygonF{from, to}); }

void UserPicture::lineTo(QPointF to) { paintLines(QPolygonF{m_current, to}); }

void UserPicture::lineTo(const QPolygonF &points)
{
    if (points.isEmpty())
        return;
    QPolygonF path;
    path.reserve(points.size() + 1);
    path.append(m_current);
    path.append(points);
    paintLines(path);
}

// One painter for a whole run of lines: opening a painter on the image costs
// more than drawing a short line.
void UserPicture::paintLines(const QPolygonF &path)
{
    QPolygonF pixels;
    pixels.reserve(path.size());
    for (const QPointF &p : path)
        pixels.append(toPixels(p));
    const LineDrawing::Stroke &stroke = m_drawing.addStroke(pixels, m_penColor, m_penWidth);
    if (m_pixels == Pixels::Kept)
        LineDrawing::paintStroke(m_image, stroke);
    m_current = path.back();
}

void UserPicture::drawText(QPointF upperLeft, const QString &text, const QFont &font)
{
    const QPointF at = toPixels(upperLeft);
    const QPointF baseline(at.x(), at.y() + QFontMetricsF(font, &m_image).ascent());
    const LineDrawing::Label &label = m_drawing.addLabel(baseline, text, font, m_penColor);
    if (m_pixels == Pixels::Kept)
        LineDrawing::paintLabel(m_image, label);
    m_current = upperLeft;
}

QSizeF UserPicture::toUserSize(QSizeF pixels) const
{
    return {std::abs(pixels.width() * m_scale.width / m_size.width()),
            std::abs(pixels.height() * m_scale.height / m_size.height())};
}

QSizeF UserPicture::textSize(const QString &text, const QFont &font) const
{
    return toUserSize(textPixelSize(text, font));
}

QSizeF UserPicture::textPixelSize(const QString &text, const QFont &font) const
{
    const QFontMetricsF metrics = fontMetrics(font);
    return {metrics.horizontalAdvance(text), metrics.height()};
}

QFontMetricsF UserPicture::fontMetrics(const QFont &font) const { return QFontMetricsF(font, &m_image); }

void UserPicture::clear()
{
    if (m_background.isNull())
        m_image.fill(m_backgroundColor);
    else
        m_image = m_background;
    m_drawing = m_backgroundDrawing;
    m_current = QPointF();
}

void UserPicture::keepDrawingAsBackground()
{
    m_background = m_image;
    m_backgroundDrawing = m_drawing;
}

void UserPicture::removeBackground()
{
    m_background = QImage();
    m_backgroundDrawing = LineDrawing(m_size, m_backgroundColor, m_ratio);
    clear();
}

} // namespace velbo
