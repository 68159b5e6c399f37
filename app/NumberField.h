// A line edit for a number a person types: a cell editor of a numeric grid
// column, or a field such as the modulus.
//
// Nothing is filtered while typing, so the text shown is always what was
// typed.  A text that cannot be read as a number (or is negative where that
// is not allowed) is refused when it would be taken: the field is marked and
// says why, and the caller keeps it open instead of storing another number.
#pragma once

#include <QLineEdit>
#include <optional>

namespace velbo {

class NumberField : public QLineEdit
{
    Q_OBJECT

public:
    explicit NumberField(QWidget *parent = nullptr);
    ~NumberField() override;

    void setNonNegative(bool on) { m_nonNegative = on; }
    bool nonNegative() const { return m_nonNegative; }

    // Why the text cannot be taken, or nothing when it can.
    std::optional<QString> refusal() const;
    // Checks the text; when refused, marks the field, emits refused() and
    // returns false.
    bool check();
    bool isMarked() const { return m_marked; }

    // Every standalone field (not a cell editor) on screen is checked;
    // false when one of them is refused.
    static bool checkAllStandalone();
    void setStandalone(bool on) { m_standalone = on; }

signals:
    void refused(const QString &reason);

private:
    void setMarked(bool on);

    bool m_nonNegative = false;
    bool m_marked = false;
    bool m_standalone = false;
};

} // namespace velbo
