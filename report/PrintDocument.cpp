#include "report/PrintDocument.h"

#include "report/TableFormat.h"
#include "report/WholeFile.h"

#include <QPageSize>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPdfWriter>
#include <QBuffer>

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace velbo {

namespace {

// Room above and below the text of a table row, and between a cell's edge and
// its text.
constexpr int RowPadding = 30;
constexpr int CellPadding = 60;
// Rules and outlines: one pixel on a 96 dpi screen.
constexpr int PenWidth = 15;

int twips(double points) { return int(std::lround(points * 20.0)); }

// Flags of QPainter::drawText for one line, vertically centred in its box.
int textFlags(Qt::Alignment horizontal, int extra = 0)
{
    return int((horizontal | Qt::AlignVCenter).toInt()) | Qt::TextSingleLine | extra;
}

// The rectangle between two corners given in any order.  (QRect::normalized()
// moves swapped corners by a unit.)
QRect corners(const QRect &r)
{
    return QRect(QPoint(std::min(r.left(), r.right()), std::min(r.top(), r.bottom())),
                 QPoint(std::max(r.left(), r.right()), std::max(r.top(), r.bottom())));
}

// Holds a depth counter up while handlers of a page event run, however they
// leave.
class Depth
{
public:
    explicit Depth(int &depth) : m_depth(depth) { ++m_depth; }
    ~Depth() { --m_depth; }
    Depth(const Depth &) = delete;
    Depth &operator=(const Depth &) = delete;

private:
    int &m_depth;
};

class Flag
{
public:
    explicit Flag(bool &flag) : m_flag(flag), m_old(flag) { m_flag = true; }
    ~Flag() { m_flag = m_old; }
    Flag(const Flag &) = delete;
    Flag &operator=(const Flag &) = delete;

private:
    bool &m_flag;
    bool m_old;
};

} // namespace

PrintDocument::PrintDocument(QObject *parent)
    : QObject(parent)
    , m_layout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(15, 15, 15, 15),
               QPageLayout::Millimeter)
{
    resetContent();
}

PrintDocument::~PrintDocument() = default;

// --- page settings ------------------------------------------------------------

void PrintDocument::setPageLayout(const QPageLayout &layout)
{
    if (layout.isEquivalentTo(m_layout))
        return;
    m_layout = layout;
    // A handler runs in the middle of a building call: replaying under it
    // would pull the document from under that call.
    if (m_handlerDepth > 0 || m_replaying || m_building || m_composing) {
        m_relayoutPending = true;
        return;
    }
    relayout();
}

QSize PrintDocument::pageSizeTwips() const
{
    const QSizeF points = m_layout.fullRect(QPageLayout::Point).size();
    return {twips(points.width()), twips(points.height())};
}

int PrintDocument::topMargin() const { return twips(m_layout.margins(QPageLayout::Point).top()); }

int PrintDocument::bottomLimit() const
{
    return pageSizeTwips().height() - twips(m_layout.margins(QPageLayout::Point).bottom());
}

// --- recording and events -------------------------------------------------------

void PrintDocument::record(Call call)
{
    if (m_handlerDepth == 0 && !m_replaying)
        m_script.push_back(std::move(call));
}

void PrintDocument::raise(void (PrintDocument::*signal)(int), int page)
{
    Depth depth(m_handlerDepth);
    (this->*signal)(page);
}

bool PrintDocument::compose(Composer composer)
{
    m_composer = std::move(composer);
    {
        Flag composing(m_composing);
        const Composer run = m_composer; // the composer may be replaced meanwhile
        run(*this);
    }
    if (m_relayoutPending && !m_building && m_handlerDepth == 0)
        relayout();
    return m_exportError.isEmpty();
}

void PrintDocument::relayout()
{
    if (m_composer) {
        Flag composing(m_composing);
        do {
            m_relayoutPending = false;
            const Composer run = m_composer;
            run(*this);
        } while (m_relayoutPending);
        return;
    }
    if (m_script.empty())
        return;
    Flag replaying(m_replaying);
    do {
        m_relayoutPending = false;
        const std::vector<Call> script = m_script;
        for (const Call &call : script)
            call(*this);
    } while (m_relayoutPending);
}

// --- building ---------------------------------------------------------------------

void PrintDocument::startDocument()
{
    if (!m_replaying && m_handlerDepth == 0) {
        m_script.clear();
        if (!m_composing) {
            m_composer = {}; // a document built by hand forgets the last composer
            m_relayoutPending = false;
        }
    }
    m_building = true;
    record([](PrintDocument &d) { d.startDocument(); });
    resetContent();
    {
        Depth depth(m_handlerDepth);
        emit documentStarted();
    }
    beginPage();
}

bool PrintDocument::endDocument()
{
    record([](PrintDocument &d) { d.endDocument(); });
    ensurePage();
    if (!m_complete) {
        m_complete = true;
        raise(&PrintDocument::pageEnded, pageCount());
        Depth depth(m_handlerDepth);
        emit documentComplete();
    }
    m_exportError.clear();
    if (!m_exportFile.isEmpty())
        m_html.write(m_exportFile, &m_exportError);
    m_building = false; // the last page's handlers have run
    if (m_relayoutPending && !m_replaying && !m_composing && m_handlerDepth == 0)
        relayout();
    return m_exportError.isEmpty();
}

void PrintDocument::newPage()
{
    record([](PrintDocument &d) { d.newPage(); });
    if (m_pages.empty()) {
        beginPage();
        return;
    }
    raise(&PrintDocument::pageEnded, pageCount());
    beginPage();
}

void PrintDocument::beginPage()
{
    m_pages.emplace_back();
    m_current = int(m_pages.size()) - 1;
    m_x = m_leftMargin;
    m_y = topMargin();
    {
        Flag inPageStart(m_inPageStart);
        raise(&PrintDocument::pageStarted, pageCount());
    }
    m_x = m_leftMargin;
    m_y = std::max(topMargin(), m_y);
    m_contentTops.push_back(m_y);
}

void PrintDocument::setCurrentPage(int page)
{
    record([page](PrintDocument &d) { d.setCurrentPage(page); });
    if (m_pages.empty())
        return;
    m_current = std::clamp(page, 1, pageCount()) - 1;
}

void PrintDocument::ensurePage()
{
    if (m_pages.empty())
        beginPage();
}

void PrintDocument::breakPageFor(int height)
{
    // Never inside a page-start handler (its heading would start yet another
    // page), and never for an item that does not fit even on a fresh page.
    if (m_inPageStart || m_y + height <= bottomLimit() || m_y <= topMargin())
        return;
    if (m_current + 1 < pageCount()) {
        // Back on an earlier page: go on over the page that follows it.
        ++m_current;
        m_x = m_leftMargin;
        m_y = m_contentTops[size_t(m_current)];
        return;
    }
    raise(&PrintDocument::pageEnded, pageCount());
    beginPage();
}

void PrintDocument::setFontName(const QString &name)
{
    record([name](PrintDocument &d) { d.setFontName(name); });
    m_style.family = name;
}

void PrintDocument::setFontSize(double points)
{
    record([points](PrintDocument &d) { d.setFontSize(points); });
    if (std::isfinite(points) && points > 0)
        m_style.size = points;
}

void PrintDocument::setFontBold(bool on)
{
    record([on](PrintDocument &d) { d.setFontBold(on); });
    m_style.bold = on;
}

void PrintDocument::setFontItalic(bool on)
{
    record([on](PrintDocument &d) { d.setFontItalic(on); });
    m_style.italic = on;
}

void PrintDocument::setFontUnderline(bool on)
{
    record([on](PrintDocument &d) { d.setFontUnderline(on); });
    m_style.underline = on;
}

void PrintDocument::setTextColor(const QColor &colour)
{
    record([colour](PrintDocument &d) { d.setTextColor(colour); });
    m_style.colour = colour;
}

void PrintDocument::setLeftMargin(int twips)
{
    record([twips](PrintDocument &d) { d.setLeftMargin(twips); });
    // At the start of a line the position follows the margin.
    if (m_x == m_leftMargin)
        m_x = twips;
    m_leftMargin = twips;
}

void PrintDocument::setCurrentX(int twips)
{
    record([twips](PrintDocument &d) { d.setCurrentX(twips); });
    m_x = twips;
}

void PrintDocument::setCurrentY(int twips)
{
    record([twips](PrintDocument &d) { d.setCurrentY(twips); });
    m_y = twips;
}

void PrintDocument::setSetting(int value)
{
    record([value](PrintDocument &d) { d.setSetting(value); });
    m_setting = value;
}

void PrintDocument::writeParagraph(const QString &text)
{
    record([text](PrintDocument &d) { d.writeParagraph(text); });
    ensurePage();
    const int height = m_style.lineHeight();
    breakPageFor(height);
    if (!text.isEmpty()) {
        const int width = std::max(1, pageSizeTwips().width() - m_x);
        ops().append({DrawOp::Text, QRect(m_x, m_y, width, height), text,
                      textFlags(Qt::AlignLeft, Qt::TextDontClip),
                      m_style, {}});
    }
    if (m_handlerDepth == 0)
        m_html.addParagraph(text, m_style);
    m_x = m_leftMargin;
    m_y += height;
}

int PrintDocument::rowHeight() const { return m_style.lineHeight() + 2 * RowPadding; }

void PrintDocument::addTableRow(const QString &format, const QString &body)
{
    record([format, body](PrintDocument &d) { d.addTableRow(format, body); });
    ensurePage();
    const QList<TableCell> cells = tableCells(format, body);
    // Each text set in its column first: one broken onto two lines makes the
    // whole row taller.
    if (!m_fitter || !(m_fitter->style() == m_style))
        m_fitter.emplace(m_style);
    QList<CellText> texts;
    texts.reserve(cells.size());
    int textHeight = m_style.lineHeight();
    for (const TableCell &cell : cells) {
        const int room = std::max(1, cell.column.width - 2 * CellPadding);
        texts.append(cell.text.isEmpty() ? CellText{m_style.size, {}} : m_fitter->fit(cell.text, room));
        TextStyle sized = m_style;
        sized.size = texts.back().size;
        textHeight = std::max(textHeight, int(texts.back().lines.size()) * sized.lineHeight());
    }
    const int height = textHeight + 2 * RowPadding;
    breakPageFor(height);
    QList<DrawOp> &page = ops();
    TextStyle rule = m_style;
    rule.colour = Qt::black;
    int x = m_x;
    for (qsizetype i = 0; i < cells.size(); ++i) {
        const TableColumn &column = cells[i].column;
        if (column.rule)
            page.append({DrawOp::Line, QRect(QPoint(x, m_y), QPoint(x, m_y + height)), {}, 0, rule, {}});
        // The lines stand as one block in the middle of the row.  Fitted,
        // they need no clipping; where a text could not be fitted, the whole
        // of it is worth more than a tidy edge.
        const CellText &text = texts[i];
        TextStyle sized = m_style;
        sized.size = text.size;
        const int lineHeight = sized.lineHeight();
        int top = m_y + (height - int(text.lines.size()) * lineHeight) / 2;
        for (const QString &line : text.lines) {
            const QRect box(x + CellPadding, top, std::max(1, column.width - 2 * CellPadding), lineHeight);
            page.append({DrawOp::Text, box, line, textFlags(column.alignment, Qt::TextDontClip), sized, {}});
            top += lineHeight;
        }
        x += column.width;
    }
    if (m_handlerDepth == 0)
        m_html.addRow(cells, m_style);
    m_x = m_leftMargin;
    m_y += height;
}

void PrintDocument::setPictureRect(const QRect &twips)
{
    record([twips](PrintDocument &d) { d.setPictureRect(twips); });
    m_pictureRect = corners(twips);
}

void PrintDocument::drawPicture(const QImage &image)
{
    record([image](PrintDocument &d) { d.drawPicture(image); });
    ensurePage();
    if (image.isNull() || m_pictureRect.isEmpty())
        return;
    ops().append({DrawOp::Picture, m_pictureRect, {}, 0, m_style, image});
    if (m_handlerDepth == 0)
        m_html.addPicture(image, m_pictureRect.size());
}

void PrintDocument::drawRectangle(const QRect &twips)
{
    record([twips](PrintDocument &d) { d.drawRectangle(twips); });
    ensurePage();
    ops().append({DrawOp::Frame, corners(twips), {}, 0, m_style, {}});
}

void PrintDocument::resetContent()
{
    m_pages.clear();
    m_contentTops.clear();
    m_current = 0;
    m_html.clear();
    m_style = TextStyle();
    m_leftMargin = twips(m_layout.margins(QPageLayout::Point).left());
    m_x = m_leftMargin;
    m_y = topMargin();
    m_pictureRect = QRect();
    m_setting = 0;
    m_complete = false;
    m_exportError.clear();
}

void PrintDocument::clear()
{
    m_script.clear();
    m_composer = {};
    m_relayoutPending = false;
    m_building = false;
    resetContent();
    emit cleared();
}

// --- output -------------------------------------------------------------------------

void PrintDocument::paintPage(QPainter &painter, int page, const QRectF &target) const
{
    if (page < 1 || page > pageCount() || target.isEmpty())
        return;
    const QSize sheet = pageSizeTwips();
    painter.save();
    painter.translate(target.topLeft());
    painter.scale(target.width() / sheet.width(), target.height() / sheet.height());
    painter.setClipRect(QRect(QPoint(0, 0), sheet), Qt::IntersectClip);
    // Pictures are line drawings: a PDF keeps them lossless, not as JPEG,
    // whose artefacts blur thin lines and dull their colours.
    painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing
                           | QPainter::SmoothPixmapTransform | QPainter::LosslessImageRendering);
    painter.setBrush(Qt::NoBrush);
    // Consecutive texts mostly share a style: build the font once per run.
    const TextStyle *fontOf = nullptr;
    for (const DrawOp &op : m_pages[size_t(page - 1)]) {
        switch (op.kind) {
        case DrawOp::Text:
            if (!fontOf || !(*fontOf == op.style)) {
                painter.setFont(op.style.twipsFont());
                fontOf = &op.style;
            }
            painter.setPen(op.style.colour);
            if (op.text.contains(QChar(PageCountMark))) {
                QString text = op.text;
                painter.drawText(QRectF(op.rect), op.flags,
                                 text.replace(QChar(PageCountMark), QString::number(pageCount())));
            } else {
                painter.drawText(QRectF(op.rect), op.flags, op.text);
            }
            break;
        case DrawOp::Line:
            painter.setPen(QPen(op.style.colour, PenWidth));
            painter.drawLine(op.rect.topLeft(), op.rect.bottomRight());
            break;
        case DrawOp::Frame:
            painter.setPen(QPen(op.style.colour, PenWidth));
            painter.drawRect(QRectF(op.rect));
            break;
        case DrawOp::Picture:
            painter.drawImage(QRectF(op.rect), op.image);
            break;
        }
    }
    painter.restore();
}

bool PrintDocument::render(QPagedPaintDevice &device, int first, int last) const
{
    first = std::max(1, first);
    last = std::min(pageCount(), last);
    if (first > last)
        return false;
    // The sheet is ours to the edge; a device that keeps margins of its own
    // (a printer's unprintable border) shifts the painter, not the page.
    device.setPageLayout(QPageLayout(m_layout.pageSize(), m_layout.orientation(), QMarginsF()));
    QPainter painter;
    if (!painter.begin(&device))
        return false;
    const QPageLayout used = device.pageLayout();
    const int resolution = device.logicalDpiX();
    const QRectF full = used.fullRectPixels(resolution);
    const QRectF paint = used.paintRectPixels(resolution);
    const QRectF target = full.translated(-paint.topLeft());
    for (int page = first; page <= last; ++page) {
        if (page > first && !device.newPage()) {
            painter.end();
            return false;
        }
        paintPage(painter, page, target);
    }
    return painter.end();
}

bool PrintDocument::writePdf(const QString &path, QString *error) const
{
    // Rendered in memory first: the PDF writer has no way to report a write
    // cut short.
    QByteArray pdf;
    {
        QBuffer buffer(&pdf);
        buffer.open(QIODevice::WriteOnly);
        QPdfWriter writer(&buffer);
        writer.setCreator(u"Velbo"_s);
        writer.setResolution(1200);
        if (!render(writer)) {
            if (error)
                *error = u"Impossibile scrivere %1: il documento non ha pagine"_s.arg(path);
            return false;
        }
    }
    return writeWholeFile(path, pdf, error);
}

} // namespace velbo
