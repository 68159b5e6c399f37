// The look of text in a print document: face, size, emphasis and colour.
//
// Sizes are in points and may be fractional (8.25).  Layout never asks a
// screen or a printer for font metrics: a line is 1.2 times the size high
// (in twips, 24 × size), so that a document lays out the same in a headless
// tool, on screen and on paper.
#pragma once

#include <QColor>
#include <QFont>
#include <QString>

namespace velbo {

struct TextStyle
{
    QString family = QStringLiteral("Arial");
    double size = 10;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    QColor colour = Qt::black;

    // Height of one line of this text, in twips.
    int lineHeight() const;

    // The font to draw with on a painter whose unit is the twip: its pixel
    // size is the point size × 20.
    QFont twipsFont() const;

    bool operator==(const TextStyle &) const = default;
};

} // namespace velbo
