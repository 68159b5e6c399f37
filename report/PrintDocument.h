// A paged print document: built by a composer, previewed, printed, written
// to PDF and exported as HTML.
//
// Every position and size is in twips (1440 to the inch) from the top left
// corner of the sheet.  Pages are kept as lists of drawing operations and
// painted by one function, paintPage(), on whatever device the caller holds:
// the preview widget, a printer, a PDF file.
//
// Building: startDocument() opens page 1; paragraphs and table rows go at the
// current position and move it down; a line or row that would pass the bottom
// margin first starts a new page.  Pictures and rectangle outlines go where
// they are told and never move the position.  endDocument() completes the
// document and writes the HTML export, when an export file is set.
//
// Page events: pageStarted(n) when page n opens, pageEnded(n) when it is
// closed, documentComplete() at the end.  A pageStarted handler may write a
// heading anywhere on the page; when it returns, the position goes back to the
// left margin and to the top margin, or below what the handler wrote if that
// is lower.  What handlers write is part of the pages but not of the HTML
// export, which has no pages.
//
// Laying out again: a document built through compose() keeps its composer
// and, when the page layout changes, runs it again on the new paper, so the
// result is exactly what composing afresh on that paper gives, positions the
// composer reads back included.  A document built by direct calls has those
// calls (not those made from event handlers) recorded from startDocument()
// on and replayed on the new layout, page events included; positions read
// back and set again are then replayed as the numbers they were.  A layout
// change asked for from inside an event handler waits until the document
// being built is ended.
#pragma once

#include "report/HtmlExport.h"
#include "report/TableFormat.h"
#include "report/TextStyle.h"

#include <QImage>
#include <QList>
#include <QObject>
#include <QPageLayout>
#include <QRect>
#include <QSize>
#include <QString>

#include <functional>
#include <optional>
#include <vector>

class QPagedPaintDevice;
class QPainter;

namespace velbo {

class PrintDocument : public QObject
{
    Q_OBJECT

public:
    explicit PrintDocument(QObject *parent = nullptr);
    ~PrintDocument() override;

    // A4 portrait with margins of 15 mm unless set otherwise.  Setting a
    // different layout lays the document out again (see above).
    QPageLayout pageLayout() const { return m_layout; }
    void setPageLayout(const QPageLayout &layout);
    QSize pageSizeTwips() const;
    int topMargin() const;     // twips from the top edge where content starts
    int bottomLimit() const;   // twips from the top edge where content must end

    // --- building ---------------------------------------------------------
    using Composer = std::function<void(PrintDocument &)>;
    // Builds the document with `composer` (which starts and ends it) and
    // keeps the composer to build it again after a change of paper.  False
    // when the export file could not be written; exportError() says why.
    bool compose(Composer composer);
    // True from startDocument() until endDocument(): a document under
    // construction must not be taken away from its composer.
    bool isBuilding() const { return m_building; }
    // Discards the previous document, resets text style, margin and position
    // and opens page 1.
    void startDocument();
    // Completes the document and writes the export file if one is set.
    // False when that write failed; exportError() says why.
    bool endDocument();
    void newPage();

    QString fontName() const { return m_style.family; }
    void setFontName(const QString &name);
    double fontSize() const { return m_style.size; }
    void setFontSize(double points);
    bool fontBold() const { return m_style.bold; }
    void setFontBold(bool on);
    bool fontItalic() const { return m_style.italic; }
    void setFontItalic(bool on);
    bool fontUnderline() const { return m_style.underline; }
    void setFontUnderline(bool on);
    QColor textColor() const { return m_style.colour; }
    void setTextColor(const QColor &colour);
    TextStyle textStyle() const { return m_style; }

    // Left edge of the paragraphs and table rows written after it; a position
    // standing at the old margin moves with it.
    int leftMargin() const { return m_leftMargin; }
    void setLeftMargin(int twips);

    int currentX() const { return m_x; }
    void setCurrentX(int twips);
    int currentY() const { return m_y; }
    void setCurrentY(int twips);

    // One line of text at the current position; then the position moves to
    // the left margin, one line lower.  An empty text is an empty line.
    void writeParagraph(const QString &text);
    // One table row at the current position (format and body as in
    // report/TableFormat.h); then the position moves to the left margin,
    // below the row.  A text wider than its column is drawn smaller, or on
    // two lines, which makes the row taller (CellFitter); the HTML export
    // keeps it as it was given.
    void addTableRow(const QString &format, const QString &body);
    // The height a table row of one line takes in the present style, so that
    // a composer can keep a block of rows on one page.
    int rowHeight() const;

    // The rectangle the next picture fills, by its corners:
    // QRect(QPoint(x1, y1), QPoint(x2, y2)), in either order.  Read back
    // (left, top, right, bottom) it gives the corners in order.
    QRect pictureRect() const { return m_pictureRect; }
    void setPictureRect(const QRect &twips);
    void drawPicture(const QImage &image);
    // The outline of a rectangle in the text colour, unfilled.
    void drawRectangle(const QRect &twips);

    // A plain enumerated setting kept for composers that set it; it does not
    // change the output.
    int setting() const { return m_setting; }
    void setSetting(int value);

    // --- state ------------------------------------------------------------
    int pageCount() const { return int(m_pages.size()); }
    // Number of the page being built (1-based); 0 before startDocument().
    int pageNumber() const { return m_pages.empty() ? 0 : m_current + 1; }
    // Goes back to a page already begun (1-based, clamped), so that tables
    // can stand side by side over several pages; the position is left as it
    // is.  A line that passes the bottom of such a page goes on at the top of
    // the next page already begun, and only past the last one on a new page.
    void setCurrentPage(int page);
    bool isComplete() const { return m_complete; }
    // Forgets the document and its recorded calls.
    void clear();

    // --- HTML export --------------------------------------------------------
    QString exportFile() const { return m_exportFile; }
    void setExportFile(const QString &path) { m_exportFile = path; }
    QString exportError() const { return m_exportError; }
    QString html() const { return m_html.html(); }

    // A text written with this mark shows the document's page count in its
    // place when painted ("Pagina 3 di " + mark reads "Pagina 3 di 9"): the
    // count is known only once the document is complete.
    static constexpr char16_t PageCountMark = u'\xE000';

    // --- output ---------------------------------------------------------------
    // Paints page `page` (1-based) so that the whole sheet fills `target`, in
    // the painter's coordinates.  The painter's state is kept.
    void paintPage(QPainter &painter, int page, const QRectF &target) const;
    // Paints pages first..last (1-based, clamped) on the device, one sheet
    // each, setting the device's page size and orientation to the document's.
    // False when the device cannot be painted on.
    bool render(QPagedPaintDevice &device, int first, int last) const;
    bool render(QPagedPaintDevice &device) const { return render(device, 1, pageCount()); }
    // Writes every page to a PDF file, replacing it only when all went well.
    bool writePdf(const QString &path, QString *error = nullptr) const;

signals:
    void documentStarted();
    void cleared();
    void pageStarted(int page);
    void pageEnded(int page);
    void documentComplete();

private:
    struct DrawOp
    {
        enum Kind { Text, Line, Frame, Picture } kind;
        QRect rect;        // Text, Frame, Picture; Line from topLeft to bottomRight
        QString text;
        int flags = 0;     // Qt::AlignmentFlag | Qt::TextFlag for Text
        TextStyle style;   // Text; style.colour for Line and Frame
        QImage image;
    };
    using Call = std::function<void(PrintDocument &)>;

    // Empty pages and export, default text style, margin and position.
    void resetContent();
    void record(Call call);
    void raise(void (PrintDocument::*signal)(int), int page);
    void beginPage();
    void ensurePage();
    void breakPageFor(int height);
    void relayout();
    QList<DrawOp> &ops() { return m_pages[size_t(m_current)]; }

    QPageLayout m_layout;
    std::vector<QList<DrawOp>> m_pages;
    std::vector<int> m_contentTops; // where each page's content starts
    int m_current = 0;              // index of the page being written
    HtmlExport m_html;
    TextStyle m_style;
    int m_leftMargin = 0;
    int m_x = 0;
    int m_y = 0;
    QRect m_pictureRect;
    // Measures table cells; kept while rows share a style.
    std::optional<CellFitter> m_fitter;
    int m_setting = 0;
    bool m_complete = false;

    QString m_exportFile;
    QString m_exportError;

    std::vector<Call> m_script;
    Composer m_composer;
    bool m_composing = false;
    bool m_building = false;
    int m_handlerDepth = 0;
    bool m_inPageStart = false;
    bool m_replaying = false;
    bool m_relayoutPending = false;
};

} // namespace velbo
