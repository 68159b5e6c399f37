#include "store/RecordSetModel.h"

#include "base/Error.h"
#include "base/Numbers.h"
#include "store/RecordSet.h"

#include <QColor>

namespace velbo {

RecordSetModel::RecordSetModel(RecordSet *set, QObject *parent)
    : QAbstractTableModel(parent), m_set(set)
{
    connect(set, &RecordSet::recordsReset, this, &RecordSetModel::reset);
    connect(set, &RecordSet::recordChanged, this, [this](int row) {
        if (row >= 0 && row < m_rows)
            emit dataChanged(index(row, 0), index(row, m_columns - 1));
    });
    connect(set, &RecordSet::recordsRefreshed, this, [this] {
        if (m_rows > 0 && m_columns > 0)
            emit dataChanged(index(0, 0), index(m_rows - 1, m_columns - 1));
    });
    reset();
}

void RecordSetModel::reset()
{
    beginResetModel();
    m_rows = m_set && m_set->isOpen() ? m_set->recordCount() : 0;
    m_columns = m_set ? m_set->fieldCount() : 0;
    endResetModel();
}

void RecordSetModel::setCaption(int column, const QString &caption)
{
    m_captions.insert(column, caption);
    emit headerDataChanged(Qt::Horizontal, column, column);
}

void RecordSetModel::setDisplayMask(int column, const QString &mask)
{
    m_masks.insert(column, mask);
    if (m_rows > 0)
        emit dataChanged(index(0, column), index(m_rows - 1, column));
}

int RecordSetModel::rowCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : m_rows; }

int RecordSetModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_columns;
}

QVariant RecordSetModel::data(const QModelIndex &index, int role) const
{
    if (!m_set || !index.isValid())
        return {};
    if (role == Qt::DisplayRole || role == Qt::EditRole) {
        const QString text = m_set->fieldAt(index.row(), index.column());
        if (role == Qt::DisplayRole && !text.isEmpty()) {
            if (auto mask = m_masks.constFind(index.column()); mask != m_masks.constEnd())
                if (const auto v = parseMeasure(text))
                    return formatMask(*v, *mask);
        }
        if (role == Qt::DisplayRole && text.isEmpty() && m_placeholder)
            return m_placeholder(index.row(), index.column());
        return text;
    }
    if (role == Qt::ForegroundRole && m_placeholder && m_set->fieldAt(index.row(), index.column()).isEmpty())
        return QColor(Qt::gray);
    return {};
}

void RecordSetModel::setPlaceholder(Placeholder placeholder)
{
    m_placeholder = std::move(placeholder);
    if (m_rows > 0 && m_columns > 0)
        emit dataChanged(index(0, 0), index(m_rows - 1, m_columns - 1));
}

bool RecordSetModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (!m_set || !index.isValid() || role != Qt::EditRole)
        return false;
    const QString text = value.toString();
    if (text == m_set->fieldAt(index.row(), index.column()))
        return true; // unchanged: do not start an edit
    try {
        m_set->setFieldAt(index.row(), index.column(), text);
        m_lastError.clear();
    } catch (const Error &e) {
        m_lastError = e.message();
        return false;
    }
    emit dataChanged(index, index);
    return true;
}

QVariant RecordSetModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return {};
    if (orientation == Qt::Vertical)
        return {};
    if (auto it = m_captions.constFind(section); it != m_captions.constEnd())
        return *it;
    return m_set && section < m_columns ? m_set->fieldName(section) : QVariant();
}

Qt::ItemFlags RecordSetModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    return Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemIsEditable;
}

} // namespace velbo

// Compiled here rather than with the rest of the folder's meta-objects, so
// that a program that reads records without showing them (velbo-calc)
// links nothing of this model, whose grey is Qt GUI's.
#include "moc_RecordSetModel.cpp"
