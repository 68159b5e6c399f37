#include "app/Workspace.h"

#include "app/DataGrid.h"
#include "app/Error.h"
#include "app/Hourglass.h"
#include "app/Paths.h"
#include "app/Prompter.h"
#include "calc/InputSheet.h"
#include "calc/ResultsWindow.h"
#include "editor/BeamEditor.h"
#include "report/DiagramWindow.h"
#include "report/PreviewWindow.h"
#include "report/PrintDocument.h"
#include "report/ResultsReport.h"
#include "sites/CantiereWindow.h"
#include "store/Database.h"
#include "store/Maintenance.h"
#include "store/RecordSet.h"

#include <QApplication>

namespace velbo {

namespace {
Workspace *g_current = nullptr;

void releaseRecordSets(QWidget *window)
{
    const auto sets = window->findChildren<RecordSet *>();
    for (RecordSet *set : sets) {
        try {
            set->close();
        } catch (const Error &) {
        }
        set->setDatabase(nullptr);
    }
}
} // namespace

Workspace::Workspace(QObject *parent) : QObject(parent), m_sheet(std::make_unique<InputSheet>())
{
    g_current = this;
}

Workspace::~Workspace()
{
    for (auto &[role, w] : m_windows)
        if (w) {
            releaseRecordSets(w);
            delete w.data();
        }
    m_db.reset();
    if (g_current == this)
        g_current = nullptr;
}

Workspace *Workspace::current() { return g_current; }

void Workspace::start()
{
    openDatabase();
    createMainWindow();
    showMainWindow();
    if (!m_db)
        reportDatabaseError();
}

bool Workspace::openDatabase()
{
    m_dbError.clear();
    try {
        m_db = Database::open(paths::dataFile());
    } catch (const Error &e) {
        m_db.reset();
        m_dbError = e.message();
    }
    return m_db != nullptr;
}

void Workspace::closeDatabase()
{
    for (auto &[role, w] : m_windows)
        if (w)
            releaseRecordSets(w);
    m_db.reset();
}

void Workspace::reportDatabaseError()
{
    Prompter &prompter = Prompter::instance();
    if (prompter.askYesNo(m_dbError + QStringLiteral("\n\nEseguire \"Ripara database\" ora?")))
        repairDatabase();
}

CantiereWindow *Workspace::mainWindow() const
{
    return qobject_cast<CantiereWindow *>(window(Role::Main));
}

void Workspace::createMainWindow()
{
    auto *w = new CantiereWindow(this);
    registerWindow(Role::Main, w);
    emit mainWindowCreated(w);
}

void Workspace::showMainWindow()
{
    if (!mainWindow())
        createMainWindow();
    CantiereWindow *w = mainWindow();
    w->show();
    w->raise();
    w->activateWindow();
}

void Workspace::registerWindow(Role role, QWidget *window)
{
    m_windows[role] = window;
}

QWidget *Workspace::window(Role role) const
{
    auto it = m_windows.find(role);
    return it == m_windows.end() ? nullptr : it->second.data();
}

void Workspace::closeAllWindows()
{
    DataGrid::commitAllOpenEditors();
    m_maintenance = true;
    for (Role role : {Role::Main, Role::Diagram, Role::Results, Role::Preview, Role::Editor}) {
        QPointer<QWidget> w = window(role);
        if (!w)
            continue;
        w->close();
        if (w) {
            releaseRecordSets(w);
            w->hide();
            w->deleteLater();
        }
        m_windows.erase(role);
    }
    m_maintenance = false;
}

void Workspace::compactDatabase()
{
    Hourglass busy;
    closeAllWindows();
    closeDatabase();
    QString failure;
    try {
        maintenance::compactInPlace(paths::dataFile(), paths::compactionFile());
    } catch (const Error &e) {
        failure = e.message();
    }
    openDatabase();
    showMainWindow();
    if (!failure.isEmpty())
        Prompter::instance().inform(failure);
    else if (!m_db)
        reportDatabaseError();
}

void Workspace::repairDatabase()
{
    Hourglass busy;
    closeAllWindows();
    closeDatabase();
    try {
        maintenance::repair(paths::dataFile());
    } catch (const Error &) {
        // A repair that fails is passed over: the main window comes back.
    }
    openDatabase();
    showMainWindow();
    if (!m_db)
        Prompter::instance().inform(m_dbError);
}

void Workspace::exitProgram()
{
    DataGrid::commitAllOpenEditors();
    closeAllWindows();
    closeDatabase();
    QCoreApplication::quit();
}

void Workspace::openBeam(CantiereWindow &from)
{
    if (m_beamOpener) {
        m_beamOpener(from);
        return;
    }
    editor(true)->openFrom(from);
}

InputSheet &Workspace::inputSheet() { return *m_sheet; }

BeamEditor *Workspace::editor(bool create)
{
    auto *w = qobject_cast<BeamEditor *>(window(Role::Editor));
    if (!w && create) {
        w = new BeamEditor(this);
        registerWindow(Role::Editor, w);
    }
    return w;
}

ResultsWindow *Workspace::resultsWindow(bool create)
{
    auto *w = qobject_cast<ResultsWindow *>(window(Role::Results));
    if (!w && create) {
        w = new ResultsWindow;
        w->setAttribute(Qt::WA_DeleteOnClose);
        connect(w, &ResultsWindow::printRequested, this, &Workspace::printResults);
        connect(w, &ResultsWindow::previewRequested, this, &Workspace::previewResults);
        connect(w, &ResultsWindow::diagramsRequested, this, &Workspace::showDiagrams);
        registerWindow(Role::Results, w);
    }
    return w;
}

DiagramWindow *Workspace::diagramWindow(bool create)
{
    auto *w = qobject_cast<DiagramWindow *>(window(Role::Diagram));
    if (!w && create) {
        w = new DiagramWindow(m_sheet.get());
        w->setAttribute(Qt::WA_DeleteOnClose);
        w->setPreviewProvider([this] { return previewWindow(true); });
        registerWindow(Role::Diagram, w);
    }
    return w;
}

PreviewWindow *Workspace::previewWindow(bool create)
{
    auto *w = qobject_cast<PreviewWindow *>(window(Role::Preview));
    if (w && w->isClosed())
        w = nullptr; // closed, about to be deleted: a new one takes its place
    if (!w && create) {
        w = new PreviewWindow;
        w->setAttribute(Qt::WA_DeleteOnClose);
        registerWindow(Role::Preview, w);
    }
    return w;
}

void Workspace::runCalculation()
{
    if (BeamEditor *e = editor(false))
        e->RunCalculation();
}

void Workspace::showDiagrams()
{
    Hourglass busy;
    runCalculation();
    DiagramWindow *d = diagramWindow(true);
    d->drawDiagrams();
    d->showMaximized();
    d->raise();
}

PreviewWindow *Workspace::composeResultsReport()
{
    ResultsWindow *results = resultsWindow(false);
    if (!results)
        return nullptr;
    PreviewWindow *preview = previewWindow(true);
    // A report being built lets events through between its pages; a second
    // request meanwhile is not stacked on top of it.
    if (preview->document().isBuilding())
        return nullptr;
    velbo::composeResultsReport(preview->document(), m_sheet->title(), results->listing());
    return preview;
}

void Workspace::previewResults()
{
    Hourglass busy;
    if (PreviewWindow *preview = composeResultsReport()) {
        preview->showMaximized();
        preview->raise();
    }
}

void Workspace::printResults()
{
    Hourglass busy;
    if (PreviewWindow *preview = composeResultsReport())
        preview->printDocument();
}

} // namespace velbo
