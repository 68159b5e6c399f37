#include "report/DiagramReport.h"

#include "report/PrintDocument.h"

#include <QRect>

namespace velbo {

using namespace Qt::StringLiterals;

namespace {

// Twips between a picture and its frame, on every side.
constexpr int FrameGap = 100;

void framedPicture(PrintDocument &doc, const QRect &place, const QImage &image)
{
    doc.setPictureRect(place);
    doc.drawPicture(image);
    const QRect drawn = doc.pictureRect();
    doc.drawRectangle(QRect(QPoint(drawn.left() - FrameGap, drawn.top() - FrameGap),
                            QPoint(drawn.right() + FrameGap, drawn.bottom() + FrameGap)));
}

void caption(PrintDocument &doc, int x, int y, const QString &text)
{
    doc.setCurrentX(x);
    doc.setCurrentY(y);
    doc.writeParagraph(text);
}

} // namespace

bool composeDiagramReport(PrintDocument &doc, const QString &title, const QImage &moment,
                          const QImage &shear)
{
    doc.startDocument();
    doc.setFontSize(10);
    doc.setLeftMargin(1000);
    doc.setSetting(1);

    doc.writeParagraph(title);
    doc.writeParagraph(u"GRAFICIZZAZIONE DEL MOMENTO E TAGLIO RELATIVI AI RISULTATI DI CALCOLO"_s);

    caption(doc, 1000, 1500, u"Diagramma del Momento"_s);
    framedPicture(doc, QRect(QPoint(1000, 2000), QPoint(11000, 6000)), moment);
    caption(doc, 1000, 6500, u"Diagramma del Taglio"_s);
    framedPicture(doc, QRect(QPoint(1000, 7000), QPoint(11000, 11000)), shear);

    return doc.endDocument();
}

} // namespace velbo
