// The results report of velbo-calc written to files: the HTML export and the
// PDF, composed as the preview composes them, with "Pagina n di N" on every
// page, written as they are composed so that a beam of any length takes the
// same memory.
#pragma once

#include "cli/Command.h"

#include <QString>

#include <functional>

namespace velbo {

class DesignListing;
class PrintDocument;
class ReinforcementListing;
class ResultsListing;

// Composes the report of `listing` under `title`, with the design values of
// `design` and the section of `reinforcement` when given (the report the
// preview shows), and writes the files
// asked for, the HTML put in place first.  Each regular file is either wholly
// written or left as it was; a FIFO or a device is written in place, never
// replaced.  Throws Error naming a file that cannot be written and why:
// before writing either when the obstacle can be seen beforehand (both
// naming one file, a folder, a missing folder, no permission), otherwise
// when its write fails, the HTML staying when only the PDF failed.  Needs a
// QGuiApplication (fonts).
void writeReportFiles(const QString &title, const ResultsListing &listing, const DesignListing *design,
                      const ReinforcementListing *reinforcement, const ReportFiles &files);
// The same for any document: `compose` builds it (with page numbers).
void writeReportFiles(const std::function<void(PrintDocument &)> &compose, const ReportFiles &files);

// The writers of velbo-calc-report's runs: one beam's report as above, a
// site's as composeSiteReport composes it, dated today.
ReportWriters reportFileWriters();

} // namespace velbo
