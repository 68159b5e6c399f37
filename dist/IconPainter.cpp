// Paints the program's icon as PNG files of the sizes a desktop asks for.
// The drawing follows eu.velbo.Velbo.svg shape for shape (same 256-unit
// grid), so that the raster icons and the scalable one look alike.
//
// Usage: velbo-icon-painter OUTPUT_FOLDER SIZE...   writes SIZE.png for each.
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QStringList>

namespace {

QPolygonF triangle(double tipX, double tipY, double baseY, double halfWidth)
{
    return QPolygonF({QPointF(tipX, tipY), QPointF(tipX - halfWidth, baseY), QPointF(tipX + halfWidth, baseY)});
}

QImage paintIcon(int size)
{
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(size / 256.0, size / 256.0);
    p.setPen(Qt::NoPen);

    p.setBrush(QColor(0x1d, 0x4e, 0x89));
    p.drawRoundedRect(QRectF(8, 8, 240, 240), 40, 40);

    const QColor load(0xe7, 0x4c, 0x3c);
    p.setBrush(load);
    p.drawRect(QRectF(24, 58, 208, 14));
    for (double x : {40.0, 88.0, 128.0, 168.0, 216.0})
        p.drawPolygon(triangle(x, 100, 80, 10));

    p.setBrush(QColor(0xf4, 0xf4, 0xf4));
    p.drawRoundedRect(QRectF(20, 104, 216, 24), 3, 3);

    p.setBrush(QColor(0xf5, 0xb7, 0x00));
    for (double x : {40.0, 128.0, 216.0}) {
        p.drawPolygon(triangle(x, 128, 172, 24));
        p.drawRect(QRectF(x - 28, 178, 56, 10));
    }
    return image;
}

} // namespace

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 3)
        return 2;
    for (qsizetype i = 2; i < args.size(); ++i) {
        const int size = args[i].toInt();
        if (size <= 0 || !paintIcon(size).save(args[1] + u'/' + args[i] + QStringLiteral(".png")))
            return 1;
    }
    return 0;
}
