// The printed results report: the beam's title, the hypotheses of the method
// and the tables of the results listing, composed into a print document.
//
// Laid out for an A4 sheet in twips: text from 1000 twips; the uniform
// loads, the applied moments and the node rotations side by side at 1000,
// 4600 and 8400 twips under one common top; the internal forces below, each
// span under its title.  Page breaks are the document's; every page gets its
// heading from whoever listens to the document's page events.
#pragma once

#include <QString>

namespace velbo {

class PrintDocument;
class ResultsListing;

// Replaces the document with the report of `listing` under `title`, and ends
// it (which writes the document's export file, when it has one).  Warnings
// that the calculation left are printed under the report's heading.  False
// when the export file could not be written; the document is complete all
// the same and document.exportError() says why.
bool composeResultsReport(PrintDocument &document, const QString &title,
                          const ResultsListing &listing);

} // namespace velbo
