#include "app/NumberField.h"

#include "app/Numbers.h"

#include <QSet>

namespace velbo {

namespace {
QSet<NumberField *> &liveFields()
{
    static QSet<NumberField *> fields;
    return fields;
}
} // namespace

NumberField::NumberField(QWidget *parent) : QLineEdit(parent)
{
    liveFields().insert(this);
    // A mark goes as soon as the text reads again.
    connect(this, &QLineEdit::textChanged, this, [this] {
        if (m_marked && !refusal())
            setMarked(false);
    });
    connect(this, &QLineEdit::editingFinished, this, [this] {
        if (m_standalone)
            check();
    });
}

NumberField::~NumberField() { liveFields().remove(this); }

std::optional<QString> NumberField::refusal() const
{
    return typedNumberRefusal(text(), m_nonNegative);
}

bool NumberField::check()
{
    const auto reason = refusal();
    setMarked(bool(reason));
    if (reason)
        emit refused(*reason);
    return !reason;
}

void NumberField::setMarked(bool on)
{
    // Checked on every move of the current cell: restyle only on a change.
    if (on == m_marked)
        return;
    m_marked = on;
    setStyleSheet(on ? QStringLiteral("QLineEdit { background: #ffd0d0; color: #a00000; }") : QString());
}

bool NumberField::checkAllStandalone()
{
    bool ok = true;
    const auto fields = liveFields();
    for (NumberField *f : fields)
        if (f->m_standalone && f->isVisibleTo(f->window()) && !f->check()) {
            ok = false;
            f->setFocus();
        }
    return ok;
}

} // namespace velbo
