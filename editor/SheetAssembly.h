// Copies the open beam into the input sheet, as the first phase of a
// calculation: the four texts, one row per span and one per support, each
// cell the text the editor shows.  The stored span numbers are rewritten
// 1..n in their order (in one transaction), while the sheet keeps the
// numbers as they were.
#pragma once

#include <QString>
#include <QStringList>

namespace velbo {

class BeamRecords;
class InputSheet;

struct SheetTexts
{
    QString title;      // the open beam's title
    QString spanCount;  // Text10
    QString modulus;    // Text9
    QString unitSystem; // Text8
    QStringList factors; // the beam's six partial factors, as stored
};

void assembleSheet(InputSheet &sheet, BeamRecords &records, const SheetTexts &texts);

} // namespace velbo
