// The page-number heading: "Pagina n di N" near the top right corner of every
// page of every document built into a PrintDocument.
#pragma once

#include <QMetaObject>

namespace velbo {

class PrintDocument;

// From now on, whenever a page of `document` starts, the position goes to
// (9500, 500) twips and "Pagina n di N" is written there, n the number of the
// page being built and N the count of the finished document, in the text
// style of that moment.  Returns the connection,
// for callers that want to remove the heading again.
QMetaObject::Connection installPageNumbers(PrintDocument &document);

} // namespace velbo
