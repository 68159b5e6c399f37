#include "app/DataGrid.h"

#include "app/FieldDelegate.h"
#include "app/StepRunner.h"
#include "app/Twips.h"
#include "store/RecordSet.h"
#include "store/RecordSetModel.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QSet>

namespace velbo {

namespace {
QSet<DataGrid *> &liveGrids()
{
    static QSet<DataGrid *> grids;
    return grids;
}

constexpr QAbstractItemView::EditTriggers kEditTriggers =
    QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
    QAbstractItemView::AnyKeyPressed | QAbstractItemView::SelectedClicked;
} // namespace

DataGrid::DataGrid(QWidget *parent) : QTableView(parent)
{
    liveGrids().insert(this);
    setItemDelegate(new FieldDelegate(this));
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    setEditTriggers(kEditTriggers);
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    verticalHeader()->setFixedWidth(14);
    horizontalHeader()->setHighlightSections(false);
}

DataGrid::~DataGrid() { liveGrids().remove(this); }

void DataGrid::setRecordSet(RecordSet *set)
{
    m_model = new RecordSetModel(set, this);
    setModel(m_model);
    connect(set, &RecordSet::currentChanged, this, &DataGrid::followRecordSet);
    connect(m_model, &QAbstractItemModel::modelReset, this, &DataGrid::followRecordSet);
    followRecordSet();
}

RecordSet *DataGrid::recordSet() const { return m_model ? m_model->recordSet() : nullptr; }

void DataGrid::setColumnCaption(int column, const QString &caption)
{
    if (m_model)
        m_model->setCaption(column, caption);
}

void DataGrid::setColumnWidthTwips(int column, int twips)
{
    setColumnWidth(column, twips::toPixels(twips));
}

void DataGrid::setColumnDisplayMask(int column, const QString &mask)
{
    if (m_model)
        m_model->setDisplayMask(column, mask);
}

void DataGrid::followRecordSet()
{
    RecordSet *set = recordSet();
    if (!set || m_following)
        return;
    m_following = true;
    const int row = set->absolutePosition();
    // A reset model has no current cell: the column it had is kept.
    const int column = currentIndex().isValid() ? currentIndex().column() : m_column;
    if (row >= 0 && row < model()->rowCount()) {
        const QModelIndex target = model()->index(row, column);
        if (currentIndex() != target)
            selectionModel()->setCurrentIndex(target, QItemSelectionModel::ClearAndSelect);
    }
    m_following = false;
}

void DataGrid::currentChanged(const QModelIndex &current, const QModelIndex &previous)
{
    QTableView::currentChanged(current, previous);
    RecordSet *set = recordSet();
    if (!set || !current.isValid())
        return;
    m_column = current.column();
    if (!m_following && current.row() != set->absolutePosition()) {
        m_following = true;
        StepRunner()([&] { set->setAbsolutePosition(current.row()); });
        m_following = false;
    }
    if (current.row() != previous.row() || current.column() != previous.column())
        emit currentCellChanged(current.row(), current.column());
}

void DataGrid::keyPressEvent(QKeyEvent *event)
{
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) &&
        state() != QAbstractItemView::EditingState) {
        event->accept();
        emit enterPressed();
        return;
    }
    QTableView::keyPressEvent(event);
}

void DataGrid::closeEditor(QWidget *editor, QAbstractItemDelegate::EndEditHint hint)
{
    QTableView::closeEditor(editor, hint);
    // The cell delegate closes with SubmitModelCache on Return or Enter only
    // (after committing); a click elsewhere or a command closes with NoHint.
    if (hint == QAbstractItemDelegate::SubmitModelCache)
        emit enterPressed();
}

void DataGrid::setReadOnly(bool readOnly)
{
    setEditTriggers(readOnly ? QAbstractItemView::NoEditTriggers : kEditTriggers);
}

bool DataGrid::commitPendingEdit()
{
    auto *delegate = qobject_cast<FieldDelegate *>(itemDelegate());
    QWidget *editor = delegate ? delegate->openEditor() : nullptr;
    if (!editor || state() != QAbstractItemView::EditingState)
        return false;
    commitData(editor);
    closeEditor(editor, QAbstractItemDelegate::NoHint);
    return true;
}

void DataGrid::commitAllOpenEditors()
{
    const auto grids = liveGrids();
    for (DataGrid *g : grids)
        g->commitPendingEdit();
}

void DataGrid::focusColumn(int column)
{
    RecordSet *set = recordSet();
    const int row = set ? set->absolutePosition() : -1;
    if (row >= 0 && row < model()->rowCount())
        setCurrentIndex(model()->index(row, column));
    setFocus();
}

} // namespace velbo
