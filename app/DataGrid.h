// The data-bound grid: a table view over a record set.
//
// The grid's current row and the set's current record follow each other.
// Cells are edited in place (text fields no longer than the field allows,
// numeric fields only in the regional number format); rows are never added
// or deleted by typing.  A typed value reaches the record set when the cell
// editor is committed, and the data file by the set's implicit save.
//
// Before any command runs, commitAllOpenEditors() commits every cell still
// being edited in any grid of the program, so that no typed value is lost.
//
// Return or Enter is the grid's own key whether or not a cell is being
// edited: in a cell editor it commits the cell first, then the grid reports
// it (enterPressed), so one press is enough.
#pragma once

#include <QTableView>

namespace velbo {

class RecordSet;
class RecordSetModel;

class DataGrid : public QTableView
{
    Q_OBJECT

public:
    explicit DataGrid(QWidget *parent = nullptr);
    ~DataGrid() override;

    void setRecordSet(RecordSet *set);
    RecordSet *recordSet() const;
    RecordSetModel *recordModel() const { return m_model; }

    void setColumnCaption(int column, const QString &caption);
    void setColumnWidthTwips(int column, int twips);
    void setColumnDisplayMask(int column, const QString &mask);

    // Commits the cell being edited, if any; true when one was.
    bool commitPendingEdit();
    bool isEditing() const { return state() == QAbstractItemView::EditingState; }
    static void commitAllOpenEditors();

    // Makes (current row, column) the current cell and gives the grid focus.
    void focusColumn(int column);

    // A read-only grid shows its records and lets the current one be chosen,
    // but opens no cell editor.
    void setReadOnly(bool readOnly);

signals:
    // The current cell changed (row or column).
    void currentCellChanged(int row, int column);
    // Return or Enter pressed, in the grid or in a cell editor (after the
    // cell was committed).
    void enterPressed();

protected:
    void currentChanged(const QModelIndex &current, const QModelIndex &previous) override;
    void keyPressEvent(QKeyEvent *event) override;
    void closeEditor(QWidget *editor, QAbstractItemDelegate::EndEditHint hint) override;

private:
    void followRecordSet();

    RecordSetModel *m_model = nullptr;
    bool m_following = false;
    int m_column = 0; // the current column, kept when the model is reset
};

} // namespace velbo
