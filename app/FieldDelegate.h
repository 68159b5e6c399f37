// Cell editors of the data-bound grids: a line edit that takes no more than
// a text field holds, and for numeric fields only what can become a number
// in the regional format (digits, the decimal separator, a sign, an
// exponent).  An empty cell stays allowed.
#pragma once

#include <QPointer>
#include <QStyledItemDelegate>
#include <QValidator>

namespace velbo {

class MeasureValidator : public QValidator
{
public:
    explicit MeasureValidator(QObject *parent = nullptr) : QValidator(parent) {}
    State validate(QString &input, int &pos) const override;
};

class FieldDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    using QStyledItemDelegate::QStyledItemDelegate;

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                          const QModelIndex &index) const override;
    void setModelData(QWidget *editor, QAbstractItemModel *model,
                      const QModelIndex &index) const override;

    // The editor open now, if any.
    QWidget *openEditor() const { return m_editor; }

private:
    mutable QPointer<QWidget> m_editor;
};

} // namespace velbo
