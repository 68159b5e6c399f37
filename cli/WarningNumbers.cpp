#include "cli/WarningNumbers.h"

namespace velbo {

namespace {

bool isDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

} // namespace

QString inListingSeparator(const QString &warning, QChar written, const QLocale &locale)
{
    const QString point = locale.decimalPoint();
    if (point == QString(written) || !warning.contains(written))
        return warning;
    QString out;
    out.reserve(warning.size());
    const qsizetype n = warning.size();
    QChar closing; // the quote that ends the quoted text we are in, if any
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = warning[i];
        if (!closing.isNull()) {
            if (c == closing)
                closing = QChar();
        } else if (c == u'"') {
            closing = u'"';
        } else if (c == u'«') {
            closing = u'»';
        } else if (c == written && i > 0 && i + 1 < n && isDigit(warning[i - 1]) && isDigit(warning[i + 1])) {
            // The digits on either side, and what lies beyond them.
            qsizetype start = i - 1;
            while (start > 0 && isDigit(warning[start - 1]))
                --start;
            qsizetype end = i + 1;
            while (end < n && isDigit(warning[end]))
                ++end;
            const bool chainBefore = start > 1 && warning[start - 1] == written && isDigit(warning[start - 2]);
            const bool chainAfter = end + 1 < n && warning[end] == written && isDigit(warning[end + 1]);
            if (!chainBefore && !chainAfter) {
                out += point;
                continue;
            }
        }
        out += c;
    }
    return out;
}

} // namespace velbo
