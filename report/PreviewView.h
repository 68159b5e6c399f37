// The preview of a PrintDocument: pages drawn with the document's own paint
// function, zoomed, paged, printed, and set up through the page and printer
// dialogs.
//
// Zoom modes: 0 the zoom percentage (100 % is the sheet's real size on the
// screen), 1 thumbnails filling the view, 2 two pages side by side, 3 the
// whole page, 4 the page width, 5 as many whole pages of the view's height as
// fit side by side.  The previewed page is the first page in view; a click on
// a page, or the wheel past the top or bottom of what is shown, moves to
// another page and reports it through pageMoved().
//
// Printing goes to printer(), which may be replaced (tests print to PDF).
// With no printer to send to (no printer installed and no output file), the
// print commands do nothing.  After the page or printer setup dialog the
// document is laid out again on the chosen paper.
#pragma once

#include <QAbstractScrollArea>
#include <QList>
#include <QPointer>
#include <QRectF>

#include <memory>

class QDialog;
class QPrinter;

namespace velbo {

class PrintDocument;

class PreviewView : public QAbstractScrollArea
{
    Q_OBJECT

public:
    enum ZoomMode { Percentage = 0, Thumbnails, TwoPages, WholePage, PageWidth, Fit };

    explicit PreviewView(QWidget *parent = nullptr);
    ~PreviewView() override;

    void setDocument(PrintDocument *document);
    PrintDocument *document() const;

    // 1-based and within the document; 1 for an empty document.
    int previewedPage() const;
    void setPreviewedPage(int page);
    // How many pages the current zoom mode shows at once.
    int pagesInView() const;

    int zoomMode() const { return m_mode; }
    // Values outside 0..5 are ignored.
    void setZoomMode(int mode);
    double zoomPercent() const { return m_percent; }
    // Also switches to the percentage mode; a value of 0 or less is ignored.
    void setZoomPercent(double percent);

    QPrinter *printer() const { return m_printer.get(); }
    void setPrinter(std::unique_ptr<QPrinter> printer);
    // True when a print run would reach a printer or an output file.
    bool canPrint() const;
    // One print run of the whole document; false when nothing was printed.
    bool printDocument();
    bool printPreviewedPage();
    // Dialogs; on acceptance the document is laid out again on the new paper.
    // False when the dialog was cancelled.
    bool pageSetupDialog();
    bool printerSetupDialog();

    // Where page `page` is drawn, in viewport coordinates; empty when it is
    // not in view.
    QRectF pageRect(int page) const;

signals:
    void pageMoved(int page);
    // Before every print run, with the printer about to be used.
    void aboutToPrint(QPrinter *printer);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    struct Placed
    {
        int page;
        QRectF rect; // in content coordinates (before scrolling)
    };
    QList<Placed> layoutPages() const;
    QSizeF sheetPixels() const; // the sheet at 100 %
    void updateScrollBars();
    void documentChanged();
    bool print(int first, int last);
    // Runs a setup dialog on printer(); once accepted, lays the document out
    // on the paper chosen.
    bool applyPrinterLayout(QDialog &dialog);

    QPointer<PrintDocument> m_document;
    std::unique_ptr<QPrinter> m_printer;
    int m_page = 1;
    int m_mode = PageWidth;
    double m_percent = 100;
};

} // namespace velbo
