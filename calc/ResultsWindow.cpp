#include "calc/ResultsWindow.h"

#include "app/Twips.h"
#include "calc/ButtonIcons.h"
#include "calc/TextGridModel.h"

#include <QFontMetrics>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QScrollArea>
#include <QTableView>
#include <QVBoxLayout>
#include <QToolButton>

namespace velbo {

using namespace Qt::StringLiterals;

namespace {

using twips::toPixels;

QRect placeOf(int left, int top, int width, int height) { return twips::rect(left, top, width, height); }

// Places in twips of the titles and the tables, before any warnings push
// them down.
// The uniform loads, a column per category, take the room of a table and a
// half; the moments and the rotations stand to their right.
const QRect TitlePlaces[5] = {
    {120, 2520, 4455, 255}, {120, 4560, 5100, 255}, {5500, 4560, 2775, 255},
    {8700, 4560, 3135, 255}, {120, 6480, 4455, 255}};
const QRect TablePlaces[5] = {
    {120, 2775, 11760, 1695}, {120, 4815, 5300, 1455}, {5545, 4845, 3135, 1440},
    {8745, 4845, 3135, 1440}, {120, 6720, 11760, 1935}};

QFont windowFont(bool bold)
{
    QFont font(u"MS Sans Serif"_s);
    font.setPointSizeF(8.25);
    font.setBold(bold);
    return font;
}

// The headers were sized for a narrower face than most systems have: a
// header that does not fit its column wraps onto a second line.
void fitHeader(QTableView *table, const TextGrid &grid)
{
    QHeaderView *header = table->horizontalHeader();
    const QFontMetrics metrics(header->font());
    int lines = 1;
    for (int c = 0; c < grid.cols(); ++c) {
        const int room = std::max(table->columnWidth(c) - 8, 1);
        const QRect needed = metrics.boundingRect(QRect(0, 0, room, 1000),
                                                  Qt::TextWordWrap, grid.text(0, c));
        lines = std::max(lines, (needed.height() + metrics.lineSpacing() - 1) / metrics.lineSpacing());
    }
    header->setFixedHeight(lines * metrics.lineSpacing() + 8);
}

} // namespace

ResultsWindow::ResultsWindow(QWidget *parent)
    : QWidget(parent, Qt::Window)
{
    setObjectName(u"List"_s);
    setWindowTitle(QString());
    resize(toPixels(12120), toPixels(9100));
    // Every control stands on one content page, at its place in twips; the
    // page scrolls when the window is smaller than it.
    m_scroll = new QScrollArea(this);
    m_scroll->setObjectName(u"scorrimento"_s);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_content = new QWidget;
    m_content->setObjectName(u"contenuto"_s);
    m_scroll->setWidget(m_content);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_scroll);
    createButtons();
    createList();
    createWarnings();
    createTables();
    createDesign();
    showListing();
}

ResultsWindow::~ResultsWindow()
{
    // The tables outlive the listing they show (children go with the QWidget
    // base): let them show nothing while they are taken down.
    for (TextGridModel *model : m_models)
        model->setGrid(nullptr);
    for (TextGridModel *model : m_designModels)
        model->setGrid(nullptr);
}

void ResultsWindow::createButtons()
{
    struct Button { const char16_t *name; QIcon icon; QRect place; };
    const Button buttons[] = {
        {u"SSCommand1", icons::close(), {120, 120, 372, 372}},
        {u"SSCommand2", icons::printer(), {600, 120, 372, 372}},
        {u"SSCommand3", icons::preview(), {960, 120, 372, 372}},
        {u"SSCommand7", icons::diagrams(), {3120, 120, 375, 375}},
    };
    QToolButton *made[4] = {};
    for (int i = 0; i < 4; ++i) {
        const Button &b = buttons[i];
        auto *button = new QToolButton(m_content);
        button->setObjectName(QString::fromUtf16(b.name));
        button->setIcon(b.icon);
        const QRect r = placeOf(b.place.x(), b.place.y(), b.place.width(), b.place.height());
        button->setGeometry(r);
        button->setIconSize(r.size() - QSize(6, 6));
        made[i] = button;
    }
    m_close = made[0];
    connect(made[0], &QToolButton::clicked, this, &QWidget::close);
    connect(made[1], &QToolButton::clicked, this, &ResultsWindow::printRequested);
    connect(made[2], &QToolButton::clicked, this, &ResultsWindow::previewRequested);
    connect(made[3], &QToolButton::clicked, this, &ResultsWindow::diagramsRequested);
}

void ResultsWindow::createList()
{
    m_list = new QListWidget(m_content);
    m_list->setObjectName(u"List1"_s);
    // The hypotheses line their values up in columns: a fixed-pitch face.
    QFont font(u"Courier New"_s);
    font.setStyleHint(QFont::Monospace);
    font.setFixedPitch(true);
    font.setPointSizeF(8.25);
    m_list->setFont(font);
    m_list->setGeometry(placeOf(120, 600, 11775, 1815));
}

void ResultsWindow::createWarnings()
{
    m_warnings = new QLabel(m_content);
    m_warnings->setObjectName(u"Avvisi"_s);
    QPalette palette = m_warnings->palette();
    palette.setColor(QPalette::WindowText, QColor(192, 0, 0));
    m_warnings->setPalette(palette);
    m_warnings->setFont(windowFont(true));
    m_warnings->setTextFormat(Qt::PlainText);
    m_warnings->hide();
}

void ResultsWindow::createTables()
{
    for (int i = 0; i < 5; ++i) {
        auto *title = new QLabel(ResultsListing::gridTitle(i + 1), m_content);
        title->setObjectName(u"Label%1"_s.arg(i + 1));
        title->setFont(windowFont(true));
        QPalette palette = title->palette();
        palette.setColor(QPalette::WindowText, QColor(0, 0, 255));
        title->setPalette(palette);
        m_titles[i] = title;

        auto *model = new TextGridModel(this);
        model->setGrid(&m_listing.grid(i + 1));
        m_models[i] = model;

        QTableView *table = makeTable(u"Grid%1"_s.arg(i + 1), model);
        m_tables[i] = table;
    }
    m_loadsTitle = new QLabel(ResultsListing::gridTitle(6), m_content);
    m_loadsTitle->setObjectName(u"LabelCarichi"_s);
    m_loadsTitle->setFont(windowFont(true));
    m_loadsTitle->setPalette(m_titles[0]->palette());
    m_loadsModel = new TextGridModel(this);
    m_loadsModel->setGrid(&m_listing.grid6());
    m_loadsTable = makeTable(u"GridCarichi"_s, m_loadsModel);
}

QTableView *ResultsWindow::makeTable(const QString &name, TextGridModel *model)
{
    auto *table = new QTableView(m_content);
    table->setObjectName(name);
    table->setFont(windowFont(false));
    table->setModel(model);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setSelectionMode(QAbstractItemView::SingleSelection);
    table->verticalHeader()->hide();
    table->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    table->verticalHeader()->setDefaultSectionSize(table->fontMetrics().height() + 4);
    table->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    table->horizontalHeader()->setHighlightSections(false);
    table->horizontalHeader()->setDefaultAlignment(Qt::Alignment(Qt::AlignCenter | Qt::TextWordWrap));
    return table;
}

void ResultsWindow::createDesign()
{
    m_designHeader = new QLabel(m_content);
    m_designHeader->setObjectName(u"Intestazione"_s);
    m_designHeader->setFont(windowFont(false));
    m_designHeader->setTextFormat(Qt::PlainText);
    for (int i = 0; i < 3; ++i) {
        auto *title = new QLabel(DesignListing::gridTitle(i + 1), m_content);
        title->setObjectName(u"Label%1"_s.arg(i + 6));
        title->setFont(windowFont(true));
        QPalette palette = title->palette();
        palette.setColor(QPalette::WindowText, QColor(0, 0, 255));
        title->setPalette(palette);
        m_designTitles[i] = title;
        auto *model = new TextGridModel(this);
        model->setGrid(&m_design.grid(i + 1));
        m_designModels[i] = model;
        m_designTables[i] = makeTable(u"Grid%1"_s.arg(i + 6), model);
    }
}

void ResultsWindow::showListing()
{
    m_list->clear();
    m_list->addItems(m_listing.list1());
    for (int i = 0; i < 5; ++i) {
        m_models[i]->reload();
        const TextGrid &grid = m_listing.grid(i + 1);
        for (int c = 0; c < grid.cols(); ++c)
            m_tables[i]->setColumnWidth(c, toPixels(std::max(grid.colWidth(c), 0)));
        fitHeader(m_tables[i], grid);
    }
    // The row-kind markers are for the report, not for the eye.
    m_tables[4]->setColumnHidden(ResultsListing::MarkerColumn, true);
    m_loadsModel->reload();
    for (int c = 0; c < m_listing.grid6().cols(); ++c)
        m_loadsTable->setColumnWidth(c, toPixels(std::max(m_listing.grid6().colWidth(c), 0)));
    fitHeader(m_loadsTable, m_listing.grid6());
    m_designHeader->setText(m_design.header().join(u'\n'));
    for (int i = 0; i < 3; ++i) {
        m_designModels[i]->reload();
        const TextGrid &grid = m_design.grid(i + 1);
        for (int c = 0; c < grid.cols(); ++c)
            m_designTables[i]->setColumnWidth(c, toPixels(std::max(grid.colWidth(c), 0)));
        fitHeader(m_designTables[i], grid);
    }
    const QStringList warnings = shownWarnings();
    m_warnings->setText(warnings.join(u'\n'));
    m_warnings->setVisible(!warnings.isEmpty());
    placeControls();
}

void ResultsWindow::placeControls()
{
    int shift = 0;
    if (const QStringList warnings = shownWarnings(); !warnings.isEmpty()) {
        const int lines = int(warnings.size());
        const int height = lines * m_warnings->fontMetrics().lineSpacing() + 4;
        m_warnings->setGeometry(toPixels(120), toPixels(2520), toPixels(11775), height);
        shift = height + toPixels(105);
    }
    for (int i = 0; i < 5; ++i) {
        const QRect t = TitlePlaces[i], g = TablePlaces[i];
        m_titles[i]->setGeometry(placeOf(t.x(), t.y(), t.width(), t.height()).translated(0, shift));
        m_tables[i]->setGeometry(placeOf(g.x(), g.y(), g.width(), g.height()).translated(0, shift));
    }

    // The design values follow, each table as tall as its rows (the long
    // envelope within a bound, scrolling inside).
    int y = m_tables[4]->geometry().bottom() + toPixels(240);
    const int left = toPixels(120), width = toPixels(11760);
    const int loadRows = m_listing.grid6().rows() - 1;
    m_loadsTitle->setVisible(loadRows > 0);
    m_loadsTable->setVisible(loadRows > 0);
    if (loadRows > 0) {
        m_loadsTitle->setGeometry(left, y, width, toPixels(255));
        y += toPixels(255);
        const int wanted = m_loadsTable->horizontalHeader()->height()
                           + loadRows * m_loadsTable->verticalHeader()->defaultSectionSize() + 4;
        m_loadsTable->setGeometry(left, y, toPixels(8200), std::min(wanted, toPixels(3000)));
        y = m_loadsTable->geometry().bottom() + toPixels(240);
    }
    const bool shown = !m_design.header().isEmpty();
    m_designHeader->setVisible(shown);
    m_designHeader->setGeometry(left, y, width, int(m_design.header().size()) * m_designHeader->fontMetrics().lineSpacing() + 4);
    if (shown)
        y = m_designHeader->geometry().bottom() + toPixels(120);
    const int limits[3] = {toPixels(3000), toPixels(3000), toPixels(6000)};
    for (int i = 0; i < 3; ++i) {
        m_designTitles[i]->setVisible(shown);
        m_designTables[i]->setVisible(shown);
        if (!shown)
            continue;
        m_designTitles[i]->setGeometry(left, y, width, toPixels(255));
        y += toPixels(255);
        QTableView *table = m_designTables[i];
        const int rows = m_design.grid(i + 1).rows() - 1;
        const int wanted = table->horizontalHeader()->height() + rows * table->verticalHeader()->defaultSectionSize() + 4;
        table->setGeometry(left, y, width, std::min(wanted, limits[i]));
        y = table->geometry().bottom() + toPixels(180);
    }
    m_content->resize(toPixels(12120), std::max(y, toPixels(9100)));
}

QStringList ResultsWindow::shownWarnings() const
{
    return m_design.warnings().isEmpty() ? m_listing.warnings() : m_listing.warnings() + m_design.warnings();
}

void ResultsWindow::fill(const ResultsListing &listing)
{
    m_listing = listing;
    m_design = DesignListing();
    showListing();
}

void ResultsWindow::fill(const ResultsListing &listing, const DesignListing &design)
{
    m_listing = listing;
    m_design = design;
    showListing();
}

void ResultsWindow::setSubject(const QString &site, const QString &beam)
{
    setWindowTitle(u"Risultati — "_s + site + u" — "_s + beam);
}

void ResultsWindow::clearList()
{
    m_listing.clearList();
    m_list->clear();
}

void ResultsWindow::showResults()
{
    showMaximized();
    raise();
    activateWindow();
}

} // namespace velbo
