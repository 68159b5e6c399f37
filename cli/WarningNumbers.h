// The numbers of a warning in the decimal separator of velbo-calc's listing.
//
// The calculation writes the numbers of its warnings with a point (the
// solver's places, "a = 2.5 m"), the reinforcement's with the Italian comma
// ("x = 0,90 m"); velbo-calc says them on standard error beside a listing
// that writes its numbers in the locale of the system (LC_NUMERIC, LANG),
// and so rewrites each decimal number of a warning with that locale's
// separator.
#pragma once

#include <QChar>
#include <QLocale>
#include <QString>

namespace velbo {

// The separator each source writes its warnings' numbers with.
constexpr QChar CalculationSeparator = u'.';
constexpr QChar ReinforcementSeparator = u',';

// `warning` with every decimal number written with `written` rewritten
// with the decimal point of `locale`.  A decimal number is a run of digits,
// `written` and another run of digits; left as it is when it belongs to a
// longer chain of the same separator ("§4.1.2.3", "1,2,3": no decimal
// number), and a text within double quotes or «» is the user's as typed,
// and stays so.  Nothing else changes.
QString inListingSeparator(const QString &warning, QChar written, const QLocale &locale);

} // namespace velbo
