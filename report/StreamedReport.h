// A report written to its HTML and PDF files as it is composed, holding only
// the page being written: a beam of any length takes the same memory.
//
// The PDF needs the page count ("Pagina n di N") and the pages that
// references point to before its first page is painted, so its composer runs
// twice: once counting pages (keeping nothing), once writing.  The HTML goes
// out in the writing pass; written alone it needs the counting pass only when
// the report refers to its own pages (then it is written again).
//
// Each file is written as writeWholeFile writes it: the target is replaced
// only once every byte is in, a failure leaves it as it was, and a FIFO or a
// device is written in place.
#pragma once

#include "report/PrintDocument.h"

#include <QString>

#include <functional>

namespace velbo {

class StreamedReport
{
public:
    // Paths left empty are not written.
    StreamedReport(const QString &html, const QString &pdf);

    // Told as each page is laid out: while pages are only counted
    // (`counting`, `pages` 0), then while they are written (`pages` the
    // count, or 0 for the HTML alone, whose pages are not counted first).
    using Progress = std::function<void(int page, int pages, bool counting)>;
    void setProgress(Progress progress) { m_progress = std::move(progress); }

    // Composes the report on `document` (page handlers installed, paper
    // set) with `compose`, which starts and ends it, and writes the files.
    // The HTML is put in place first: a failure of the HTML leaves both
    // files as they were; a failure of the PDF leaves the HTML written.
    // False on failure, with failedFile() and error() set.  The document
    // keeps its pages again afterwards, and holds none of this report.
    bool write(PrintDocument &document, const PrintDocument::Composer &compose);

    QString failedFile() const { return m_failedFile; }
    QString error() const { return m_error; }

private:
    bool fail(const QString &file, const QString &error);

    QString m_html;
    QString m_pdf;
    Progress m_progress;
    QString m_failedFile;
    QString m_error;
};

} // namespace velbo
