// Number conventions shared by every window, the listing and the reports.
//
// Three ways to read a text:
//   - leadingNumber: counts, codes and identifiers, read as the number that
//     starts the text (blanks ignored); "12abc" is 12, "" and "abc" are 0;
//   - readMeasure: a measured value in the user's regional format; a text that
//     does not convert, or is not a finite number, counts as 0;
//   - identifier: a record key; anything but a whole positive number is 0,
//     which selects no record.
// Two ways to write a number:
//   - formatNumber: the shortest text that reads back exactly (2.5, 300000);
//   - formatMask: fixed point by a mask such as "#0.00" or "########0.00".
// Neither writer groups digits; both use the locale's decimal separator.
#pragma once

#include <QLocale>
#include <QString>
#include <QStringView>
#include <optional>

namespace velbo {

double leadingNumber(QStringView text);
qint64 identifier(QStringView text);

// std::nullopt when the text is empty, does not convert or is not finite.
std::optional<double> parseMeasure(QStringView text, const QLocale &locale = QLocale());
double readMeasure(QStringView text, const QLocale &locale = QLocale());

QString formatNumber(double value, const QLocale &locale = QLocale());

// Decimals of a mask: the count of '0' and '#' after its '.'.
int maskDecimals(QStringView mask);
QString formatFixed(double value, int decimals, const QLocale &locale = QLocale());
QString formatMask(double value, QStringView mask, const QLocale &locale = QLocale());

} // namespace velbo
