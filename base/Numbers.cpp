#include "base/Numbers.h"

#include <QByteArray>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <optional>

namespace velbo {

namespace {

QLocale withoutGrouping(const QLocale &locale)
{
    QLocale l = locale;
    l.setNumberOptions(l.numberOptions() | QLocale::OmitGroupSeparator);
    return l;
}

bool isBlank(QChar c) { return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r'; }

// The signs a locale writes its numbers with, kept for the last locale a
// number was written in: asking the locale each time (the system's asks
// the system) costs more than writing the number.
struct NumberSigns
{
    QLocale locale;
    QString point;
    QString minus;
    bool asciiDigits = false;
};

const NumberSigns &signsOf(const QLocale &locale)
{
    thread_local std::optional<NumberSigns> last;
    if (!last || !(last->locale == locale))
        last = NumberSigns{locale, locale.decimalPoint(), locale.negativeSign(), locale.zeroDigit() == u"0"};
    return *last;
}

// Whether `value` lies exactly halfway between two numbers of `decimals`
// decimals, where the locale's writer rounds away from zero and
// std::to_chars to the even digit.  value = m * 2^e with m odd, so
// value * 10^decimals = m * 5^decimals * 2^(e + decimals), whose fraction
// is one half exactly when e + decimals is -1.
bool halfway(double value, int decimals)
{
    if (value == 0.0)
        return false;
    std::uint64_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    const int biased = int((bits >> 52) & 0x7ff);
    std::uint64_t m = bits & ((std::uint64_t(1) << 52) - 1);
    int e = -1074;
    if (biased != 0) {
        m |= std::uint64_t(1) << 52;
        e = biased - 1075;
    }
    while ((m & 1) == 0) {
        m >>= 1;
        ++e;
    }
    return e + decimals == -1;
}

// formatFixed for the numbers a listing is made of, the same text the
// locale writes, many times faster: the digits as std::to_chars writes
// them, which are the locale's for every number below 10^15 that does not
// lie halfway at its last decimal, with the locale's decimal point and
// minus.  Nothing for any other number, or a locale with digits of its own.
std::optional<QString> plainFixed(double value, int decimals, const QLocale &locale)
{
    if (decimals < 0 || decimals > 15 || !(std::fabs(value) < 1e15) || halfway(value, decimals))
        return std::nullopt;
    const NumberSigns &signs = signsOf(locale);
    if (!signs.asciiDigits)
        return std::nullopt;
    char text[40];
    const auto [end, error] = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, decimals);
    if (error != std::errc())
        return std::nullopt;
    bool zero = true;
    for (const char *c = text; c < end; ++c)
        zero = zero && (*c < '1' || *c > '9');
    // Written into room made once: a long beam's listing writes hundreds of
    // thousands of numbers.
    QString out(qsizetype(end - text) + signs.minus.size() + signs.point.size(), Qt::Uninitialized);
    QChar *to = out.data();
    auto put = [&to](const QString &sign) {
        std::copy(sign.cbegin(), sign.cend(), to);
        to += sign.size();
    };
    for (const char *c = text; c < end; ++c) {
        if (*c == '-') {
            // A value that rounds to zero is written without a sign.
            if (!zero)
                put(signs.minus);
        } else if (*c == '.') {
            put(signs.point);
        } else {
            *to++ = QLatin1Char(*c);
        }
    }
    out.truncate(to - out.constData());
    return out;
}

} // namespace

double leadingNumber(QStringView text)
{
    // Read like a BASIC Val(): blanks are skipped anywhere, a sign, digits, a
    // period as decimal point and an exponent are taken; reading stops at the
    // first other character.
    QString digits;
    digits.reserve(text.size());
    int i = 0;
    const int n = int(text.size());
    auto skip = [&] { while (i < n && isBlank(text[i])) ++i; };
    skip();
    if (i < n && (text[i] == u'+' || text[i] == u'-'))
        digits += text[i++];
    bool any = false;
    bool point = false;
    for (; i < n; ++i) {
        const QChar c = text[i];
        if (isBlank(c))
            continue;
        if (c.isDigit() && c.unicode() < 128) {
            digits += c;
            any = true;
        } else if (c == u'.' && !point) {
            digits += c;
            point = true;
        } else {
            break;
        }
    }
    if (!any)
        return 0.0;
    // Optional exponent, only when followed by digits.
    skip();
    if (i < n && (text[i] == u'e' || text[i] == u'E' || text[i] == u'd' || text[i] == u'D')) {
        int j = i + 1;
        QString exponent = QStringLiteral("e");
        while (j < n && isBlank(text[j])) ++j;
        if (j < n && (text[j] == u'+' || text[j] == u'-'))
            exponent += text[j++];
        bool expDigits = false;
        for (; j < n; ++j) {
            if (isBlank(text[j]))
                continue;
            if (!text[j].isDigit() || text[j].unicode() >= 128)
                break;
            exponent += text[j];
            expDigits = true;
        }
        if (expDigits)
            digits += exponent;
    }
    bool ok = false;
    const double v = QLocale::c().toDouble(digits, &ok);
    return ok && std::isfinite(v) ? v : 0.0;
}

qint64 identifier(QStringView text)
{
    const double v = leadingNumber(text);
    if (v < 1 || v > 9.0e15 || v != std::floor(v))
        return 0;
    return qint64(v);
}

std::optional<AmbiguousNumber> ambiguousGrouping(QStringView text, const QLocale &locale)
{
    // A thousands number written with its grouping starts with one to three
    // digits, the first not 0: "0.500" and "1234.567" can be decimals only.
    const QString group = locale.groupSeparator();
    if (group != u"." && group != u",")
        return std::nullopt; // a blank groups digits: refused as any blank
    QStringView t = text.trimmed();
    QString sign;
    if (t.startsWith(u'+')) {
        t = t.mid(1);
    } else if (t.startsWith(u'-')) {
        sign = QStringLiteral("-");
        t = t.mid(1);
    } else if (const QString minus = locale.negativeSign(); !minus.isEmpty() && t.startsWith(minus)) {
        sign = QStringLiteral("-");
        t = t.mid(minus.size());
    }
    const qsizetype at = t.indexOf(group);
    if (at < 1 || at > 3 || t.size() - at - 1 != 3 || t[0] == u'0')
        return std::nullopt;
    const QString whole = t.left(at).toString();
    const QString part = t.mid(at + 1).toString();
    for (const QString &digits : {whole, part})
        for (QChar c : digits)
            if (c < u'0' || c > u'9')
                return std::nullopt;
    return AmbiguousNumber{sign + whole + part, sign + whole + locale.decimalPoint() + part};
}

std::optional<double> parseMeasure(QStringView text, const QLocale &locale)
{
    // Either "." or "," is the decimal separator, whatever the locale says:
    // a person who types "6.25" under a decimal-comma locale means 6.25.
    // Digit grouping is never accepted, but a text that reads as a grouped
    // thousands number ("30.000" under a locale that groups with ".") is
    // not read at all: thirty thousand taken for thirty is the worst
    // misreading there is.
    const QStringView t = text.trimmed();
    if (t.isEmpty() || ambiguousGrouping(t, locale))
        return std::nullopt;
    const QString point = locale.decimalPoint();
    const QString minus = locale.negativeSign();
    QString plain;
    plain.reserve(t.size());
    int separators = 0;
    for (qsizetype i = 0; i < t.size(); ++i) {
        const QStringView rest = t.mid(i);
        if (t[i] == u'.' || t[i] == u',') {
            plain += u'.';
            ++separators;
        } else if (!point.isEmpty() && rest.startsWith(point)) {
            plain += u'.';
            ++separators;
            i += point.size() - 1;
        } else if (minus != u"-" && !minus.isEmpty() && rest.startsWith(minus)) {
            plain += u'-';
            i += minus.size() - 1;
        } else {
            plain += t[i];
        }
    }
    if (separators > 1)
        return std::nullopt;
    QLocale c = QLocale::c();
    c.setNumberOptions(QLocale::RejectGroupSeparator);
    bool ok = false;
    const double v = c.toDouble(plain, &ok);
    if (!ok || !std::isfinite(v))
        return std::nullopt;
    return v;
}

std::optional<QString> typedNumberRefusal(QStringView text, bool nonNegative)
{
    if (text.trimmed().isEmpty())
        return std::nullopt;
    const auto v = parseMeasure(text);
    if (!v) {
        const QLocale locale;
        if (const auto ambiguous = ambiguousGrouping(text, locale)) {
            auto name = [](const QString &separator) {
                return separator == u"." ? QStringLiteral("il punto") : QStringLiteral("la virgola");
            };
            return QStringLiteral("«%1» è ambiguo: %2 può separare le migliaia o i decimali. Scrivere %3 "
                                  "per il numero intero, o %4 con %5 per i decimali")
                .arg(text.trimmed(), name(locale.groupSeparator()), ambiguous->whole, ambiguous->decimal,
                     name(locale.decimalPoint()));
        }
        return QStringLiteral("«%1» non è un numero: scrivere le cifre con il punto o la virgola "
                              "per i decimali, senza separatori delle migliaia")
            .arg(text.trimmed());
    }
    if (nonNegative && *v < 0)
        return QStringLiteral("«%1» non è ammesso: il valore non può essere negativo").arg(text.trimmed());
    return std::nullopt;
}

double decimalResult(double value)
{
    if (!std::isfinite(value))
        return value;
    // 15 significant digits always survive the trip through a double, so
    // the product of two decimals lands on the decimal it stands for.
    return QByteArray::number(value, 'g', 15).toDouble();
}

double readMeasure(QStringView text, const QLocale &locale)
{
    return parseMeasure(text, locale).value_or(0.0);
}

QString formatNumber(double value, const QLocale &locale)
{
    if (!std::isfinite(value))
        return QStringLiteral("0");
    if (value == 0.0)
        value = 0.0; // no "-0"
    return withoutGrouping(locale).toString(value, 'f', QLocale::FloatingPointShortest);
}

int maskDecimals(QStringView mask)
{
    const auto dot = mask.indexOf(u'.');
    if (dot < 0)
        return 0;
    int count = 0;
    for (auto i = dot + 1; i < mask.size(); ++i)
        if (mask[i] == u'0' || mask[i] == u'#')
            ++count;
    return count;
}

QString formatFixed(double value, int decimals, const QLocale &locale)
{
    if (!std::isfinite(value))
        value = 0.0;
    if (std::optional<QString> plain = plainFixed(value, decimals, locale))
        return *std::move(plain);
    QString s = withoutGrouping(locale).toString(value, 'f', decimals);
    // A value that rounds to zero is written without a sign.
    if (s.startsWith(locale.negativeSign())) {
        bool allZero = true;
        for (QChar c : s)
            if (c.isDigit() && c != u'0')
                allZero = false;
        if (allZero)
            s.remove(0, locale.negativeSign().size());
    }
    return s;
}

QString formatMask(double value, QStringView mask, const QLocale &locale)
{
    return formatFixed(value, maskDecimals(mask), locale);
}

} // namespace velbo
