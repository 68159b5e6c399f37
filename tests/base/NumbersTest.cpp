#include "base/Numbers.h"

#include <QRegularExpression>

#include <gtest/gtest.h>
#include <cmath>
#include <limits>
#include <optional>
#include <random>

using namespace velbo;

namespace {

const QLocale C = QLocale::c();
const QLocale IT = QLocale(QLocale::Italian, QLocale::Italy);

struct LeadingCase { const char16_t *text; double value; };

class LeadingNumber : public ::testing::TestWithParam<LeadingCase> {};

TEST_P(LeadingNumber, ReadsTheNumberThatStartsTheText)
{
    EXPECT_DOUBLE_EQ(leadingNumber(QString::fromUtf16(GetParam().text)), GetParam().value);
}

INSTANTIATE_TEST_SUITE_P(Texts, LeadingNumber, ::testing::Values(
    LeadingCase{u"", 0}, LeadingCase{u"abc", 0}, LeadingCase{u"12abc", 12},
    LeadingCase{u"  7 ", 7}, LeadingCase{u"1 2", 12}, LeadingCase{u"-3.5x", -3.5},
    LeadingCase{u"2,5", 2}, LeadingCase{u"1e3", 1000}, LeadingCase{u"1e", 1},
    LeadingCase{u"+4", 4}, LeadingCase{u".5", 0.5}, LeadingCase{u"1e999", 0}));

TEST(Identifier, OnlyWholePositiveNumbersSelectARecord)
{
    EXPECT_EQ(identifier(u"42"), 42);
    EXPECT_EQ(identifier(u"42 x"), 42);
    EXPECT_EQ(identifier(u""), 0);
    EXPECT_EQ(identifier(u"abc"), 0);
    EXPECT_EQ(identifier(u"-5"), 0);
    EXPECT_EQ(identifier(u"4.5"), 0);
    EXPECT_EQ(identifier(u"1 OR 1=1"), 1); // only the leading number counts
}

struct MeasureCase { const char16_t *text; bool italian; double value; };

class ReadMeasure : public ::testing::TestWithParam<MeasureCase> {};

TEST_P(ReadMeasure, ConvertsWithTheRegionalFormatOrGivesZero)
{
    const auto &c = GetParam();
    EXPECT_DOUBLE_EQ(readMeasure(QString::fromUtf16(c.text), c.italian ? IT : C), c.value);
}

INSTANTIATE_TEST_SUITE_P(Texts, ReadMeasure, ::testing::Values(
    MeasureCase{u"2.5", false, 2.5}, MeasureCase{u"2,5", true, 2.5},
    MeasureCase{u"", false, 0}, MeasureCase{u"  ", true, 0},
    MeasureCase{u"abc", false, 0}, MeasureCase{u"5x", false, 0},
    MeasureCase{u"nan", false, 0}, MeasureCase{u"inf", false, 0},
    MeasureCase{u"-inf", true, 0}, MeasureCase{u"1e999", false, 0},
    MeasureCase{u"1e999", true, 0}, MeasureCase{u"-12.25", false, -12.25},
    MeasureCase{u" 7 ", true, 7}, MeasureCase{u"1e3", true, 1000}));

// A typed number reads alike under either locale: "." and "," both stand
// for the decimal separator and grouping is never taken.  The one exception
// is a text that a person of the locale reads as a grouped thousands number
// ("1.500" under it_IT, "1,500" under C): it is not read at all.
struct TypedCase { const char16_t *text; std::optional<double> c; std::optional<double> it; };

class TypedNumber : public ::testing::TestWithParam<TypedCase> {};

TEST_P(TypedNumber, ReadsWithEitherSeparatorAndRefusesWhatTheLocaleGroups)
{
    const auto &c = GetParam();
    const QString text = QString::fromUtf16(c.text);
    EXPECT_EQ(parseMeasure(text, C), c.c) << text.toStdString() << " in C";
    EXPECT_EQ(parseMeasure(text, IT), c.it) << text.toStdString() << " in it_IT";
}

constexpr std::nullopt_t refused = std::nullopt;

INSTANTIATE_TEST_SUITE_P(Texts, TypedNumber, ::testing::Values(
    TypedCase{u"6.25", 6.25, 6.25}, TypedCase{u"6,25", 6.25, 6.25}, TypedCase{u"1,5", 1.5, 1.5},
    TypedCase{u"2.75", 2.75, 2.75}, TypedCase{u"-3", -3.0, -3.0}, TypedCase{u",5", 0.5, 0.5},
    TypedCase{u"4,5e2", 450.0, 450.0}, TypedCase{u"30000", 30000.0, 30000.0},
    // Grouped thousands in the locale's own way: ambiguous there only.
    TypedCase{u"30.000", 30.0, refused}, TypedCase{u"30,000", refused, 30.0},
    TypedCase{u"1.500", 1.5, refused}, TypedCase{u"1,500", refused, 1.5},
    TypedCase{u"-1.500", -1.5, refused}, TypedCase{u"+999,999", refused, 999.999},
    TypedCase{u" 60.000 ", 60.0, refused},
    // Not a grouped number: a leading 0, four digits before or after the
    // separator, three digits but only one or two after it.
    TypedCase{u"0.500", 0.5, 0.5}, TypedCase{u"0,500", 0.5, 0.5}, TypedCase{u"1234.567", 1234.567, 1234.567},
    TypedCase{u"1.5000", 1.5, 1.5}, TypedCase{u"30.00", 30.0, 30.0}, TypedCase{u".500", 0.5, 0.5},
    TypedCase{u"1.500e3", 1500.0, 1500.0},
    // Never a number.
    TypedCase{u"abc", refused, refused}, TypedCase{u"1.234,5", refused, refused},
    TypedCase{u"1,234,567", refused, refused}, TypedCase{u"1.234.567", refused, refused},
    TypedCase{u"1 500", refused, refused}, TypedCase{u"6.25x", refused, refused},
    TypedCase{u"", refused, refused}));

TEST(TypedNumberRefusal, AnAmbiguousNumberIsRefusedSayingHowToWriteIt)
{
    QLocale::setDefault(IT);
    EXPECT_EQ(typedNumberRefusal(u" 30.000 "),
              u"«30.000» è ambiguo: il punto può separare le migliaia o i decimali. Scrivere 30000 per il "
              u"numero intero, o 30,000 con la virgola per i decimali");
    EXPECT_EQ(typedNumberRefusal(u"-1.500"),
              u"«-1.500» è ambiguo: il punto può separare le migliaia o i decimali. Scrivere -1500 per il "
              u"numero intero, o -1,500 con la virgola per i decimali");
    EXPECT_EQ(typedNumberRefusal(u"30,000"), std::nullopt);
    QLocale::setDefault(C);
    EXPECT_EQ(typedNumberRefusal(u"30,000"),
              u"«30,000» è ambiguo: la virgola può separare le migliaia o i decimali. Scrivere 30000 per il "
              u"numero intero, o 30.000 con il punto per i decimali");
    EXPECT_EQ(typedNumberRefusal(u"30.000"), std::nullopt);
    // Anything else unreadable keeps its own reason.
    EXPECT_TRUE(typedNumberRefusal(u"3l000")->startsWith(u"«3l000» non è un numero"));
    EXPECT_EQ(typedNumberRefusal(u"1.234.567").value_or(QString()).contains(u"ambiguo"), false);
}

TEST(DecimalResult, AConversionLandsOnTheDecimalItStandsFor)
{
    EXPECT_EQ(decimalResult(1.7 / 10), 0.17);
    EXPECT_EQ(decimalResult(decimalResult(1.7 / 10) * 10), 1.7);
    EXPECT_EQ(decimalResult(1.2345 * 10), 12.345);
    EXPECT_EQ(decimalResult(12345.6789 * 10), 123456.789);
    EXPECT_EQ(decimalResult(1.0 / 3), 0.333333333333333);
    EXPECT_EQ(formatNumber(decimalResult(1.7 / 10), IT), u"0,17");
}

TEST(FormatNumber, WritesTheShortestExactText)
{
    EXPECT_EQ(formatNumber(2.5, C), u"2.5");
    EXPECT_EQ(formatNumber(2.5, IT), u"2,5");
    EXPECT_EQ(formatNumber(0.1 + 0.2, C), u"0.30000000000000004");
    EXPECT_EQ(formatNumber(300000, C), u"300000");
    EXPECT_EQ(formatNumber(1234567.5, IT), u"1234567,5");
    EXPECT_EQ(formatNumber(-0.0, C), u"0");
    EXPECT_EQ(formatNumber(25.0 / 10, C), u"2.5");
    EXPECT_EQ(formatNumber(std::numeric_limits<double>::quiet_NaN(), C), u"0");
    for (double v : {1.0 / 3, 2.6119402985074627, 1e-7, 123456789.125}) {
        EXPECT_EQ(readMeasure(formatNumber(v, IT), IT), v);
        EXPECT_EQ(readMeasure(formatNumber(v, C), C), v);
    }
}

struct MaskCase { double value; const char16_t *mask; const char16_t *c; const char16_t *it; };

class FormatMask : public ::testing::TestWithParam<MaskCase> {};

TEST_P(FormatMask, FixedPointWithoutGrouping)
{
    const auto &m = GetParam();
    EXPECT_EQ(formatMask(m.value, QString::fromUtf16(m.mask), C), QString::fromUtf16(m.c));
    EXPECT_EQ(formatMask(m.value, QString::fromUtf16(m.mask), IT), QString::fromUtf16(m.it));
}

INSTANTIATE_TEST_SUITE_P(Masks, FormatMask, ::testing::Values(
    MaskCase{5.127, u"#0.00", u"5.13", u"5,13"},
    MaskCase{0.5, u"##0.00", u"0.50", u"0,50"},
    MaskCase{25, u"##0.0", u"25.0", u"25,0"},
    MaskCase{-0.0012346, u"0.000000", u"-0.001235", u"-0,001235"},
    MaskCase{0.003125, u"#0.000000", u"0.003125", u"0,003125"},
    MaskCase{-1234567.891, u"########0.00", u"-1234567.89", u"-1234567,89"},
    MaskCase{-0.001, u"#0.00", u"0.00", u"0,00"},
    MaskCase{12, u"#0", u"12", u"12"}));

// formatFixed writes what the locale itself writes (without grouping, and
// without the sign of a value that rounds to zero), digit for digit: values
// of every size and sign, decimal fractions, binary fractions halfway at
// their last decimal, tiny and huge values, under locales with a point, a
// comma and a minus of their own (sv_SE, he_IL).
TEST(FormatFixed, IsTheLocalesOwnWriting)
{
    std::mt19937_64 random(2024);
    auto uniform = [&](double low, double high) { return std::uniform_real_distribution<double>(low, high)(random); };
    auto whole = [&](int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); };
    std::vector<double> values = {0.0, -0.0, 0.125, -0.125, 2.5, -3.5, 4.375, 0.005, 1e-9, -1e-9,
                                  999999999999999.9, 1e15, -1e15, 1e16 + 2, 1e300, -4.9e-324};
    for (int i = 0; i < 40000; ++i) {
        switch (i % 4) {
        case 0: values.push_back(uniform(-2000, 2000)); break;
        case 1: values.push_back(whole(-2000000, 2000000) / 1000.0); break;
        case 2: values.push_back(whole(-40000, 40000) / 16.0); break;
        default: values.push_back(std::ldexp(uniform(-1, 1), whole(-60, 60)));
        }
    }
    for (const char *name : {"C", "it_IT", "de_DE", "sv_SE", "he_IL"}) {
        const QLocale locale(QString::fromLatin1(name));
        QLocale plain = locale;
        plain.setNumberOptions(QLocale::OmitGroupSeparator);
        for (size_t i = 0; i < values.size(); ++i) {
            const int decimals = int(i % 9);
            QString expected = plain.toString(values[i], 'f', decimals);
            if (expected.startsWith(locale.negativeSign())
                && !expected.contains(QRegularExpression(QStringLiteral("[1-9]"))))
                expected.remove(0, locale.negativeSign().size());
            ASSERT_EQ(formatFixed(values[i], decimals, locale), expected)
                << name << " " << values[i] << " to " << decimals;
        }
    }
}

} // namespace
