// "Coefficienti": the six partial factors of the open beam, unfavourable and
// favourable for G1, G2 and Q, with a button that puts back the code's
// values.  The dialog only edits texts; the editor reads and stores them.
#pragma once

#include <QDialog>
#include <QStringList>
#include <array>

class QLabel;

namespace velbo {

class NumberField;

class FactorsDialog : public QDialog
{
    Q_OBJECT

public:
    explicit FactorsDialog(QWidget *parent = nullptr);

    // Six texts in the order of partialfactors::kFields.
    void setTexts(const QStringList &texts);
    QStringList texts() const;

    void restoreCodeValues();
    void accept() override; // only when every factor reads as a number

private:
    std::array<NumberField *, 6> m_fields{};
    QLabel *m_reason = nullptr;
};

} // namespace velbo
