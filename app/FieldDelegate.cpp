#include "app/FieldDelegate.h"

#include "app/Numbers.h"
#include "store/RecordSet.h"
#include "store/RecordSetModel.h"

#include <QLineEdit>
#include <QLocale>

namespace velbo {

QValidator::State MeasureValidator::validate(QString &input, int &) const
{
    const QString t = input.trimmed();
    if (t.isEmpty() || parseMeasure(t))
        return Acceptable;
    // Only what can still become a number in the regional format.
    const QLocale locale;
    const QString point = locale.decimalPoint();
    int points = 0;
    for (int i = 0; i < t.size(); ++i) {
        const QChar c = t[i];
        if (c.isDigit() && c.unicode() < 128)
            continue;
        if (QStringView(t).mid(i).startsWith(point)) {
            ++points;
            i += int(point.size()) - 1;
            continue;
        }
        if (c == u'-' || c == u'+' || c == u'e' || c == u'E' || c == locale.negativeSign().front())
            continue;
        return Invalid;
    }
    return points <= 1 ? Intermediate : Invalid;
}

QWidget *FieldDelegate::createEditor(QWidget *parent, const QStyleOptionViewItem &,
                                     const QModelIndex &index) const
{
    auto *edit = new QLineEdit(parent);
    edit->setFrame(false);
    if (const auto *model = qobject_cast<const RecordSetModel *>(index.model())) {
        if (RecordSet *set = model->recordSet(); set && index.column() < set->fieldCount()) {
            const FieldDef &f = set->table().fields.at(index.column());
            if (f.type == FieldType::Text) {
                if (f.maxLength > 0)
                    edit->setMaxLength(f.maxLength);
            } else {
                edit->setValidator(new MeasureValidator(edit));
            }
        }
    }
    m_editor = edit;
    return edit;
}

void FieldDelegate::setModelData(QWidget *editor, QAbstractItemModel *model,
                                 const QModelIndex &index) const
{
    auto *edit = qobject_cast<QLineEdit *>(editor);
    if (!edit)
        return QStyledItemDelegate::setModelData(editor, model, index);
    // A number left half typed ("5," or "-") is not a number: it is not taken.
    if (edit->validator() && !edit->hasAcceptableInput())
        return;
    model->setData(index, edit->text(), Qt::EditRole);
}

} // namespace velbo
