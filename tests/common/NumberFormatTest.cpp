/*
 * Fixes how numbers become text with a given count of significant digits and a decimal separator,
 * and how typed text becomes a number again. The tables list rounding, the change between fixed
 * and scientific notation, special values and refused spellings. Formatting takes its separator
 * from the caller, while parsing accepts a comma as well as a point.
 */
#include "common/NumberFormat.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace kinetra;

TEST(FormatGeneral, FixedScientificRoundingAndClamp) {
    struct Case {
        double value;
        int digits;
        const char* text;
    };
    // Scientific form starts when the rounded integer part needs more digits than asked for: 12345
    // fits in 5, but 99999.5 rounds to 100000 and becomes 1E5. For small values 0.0001234 is still
    // fixed and 0.00001234 is not. Trailing zeros are dropped, so 20 stays 20. As a tie, 0.125
    // goes down to 0.12 and 0.375 up to 0.38, both ending in an even digit.
    const Case cases[] = {
        {0, 5, "0"},
        {123456, 5, "1.2346E5"},
        {12345, 5, "12345"},
        {99999.5, 5, "1E5"},
        {0.00001234, 5, "1.234E-5"},
        {0.0001234, 5, "0.0001234"},
        {0.0123, 4, "0.0123"},
        {123.4, 4, "123.4"},
        {-2.5, 4, "-2.5"},
        {-123456, 5, "-1.2346E5"},
        {10, 4, "10"},
        {100, 2, "1E2"},
        {100, 3, "100"},
        {1000, 2, "1E3"},
        {1.0 / 3, 0, "0.33"},                  // clamped to 2 digits
        {1.0 / 3, 40, "0.333333333333333315"}, // clamped to 18 digits
        {20.0, 4, "20"},
        {0.1, 4, "0.1"},
        // Exact binary ties round to even, as printf does (#32).
        {0.125, 2, "0.12"},
        {0.375, 2, "0.38"},
        {1.0625, 4, "1.062"},
        {-1.0625, 4, "-1.062"},
        {1e300, 5, "1E300"},
        {5e-324, 3, "4.94E-324"},
        {-1.7976931348623157e308, 18, "-1.79769313486231571E308"},
        {INFINITY, 5, "INF"},
        {-INFINITY, 5, "-INF"},
        {NAN, 5, "NAN"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FormatGeneral(c.value, c.digits, u'.').toStdString(), c.text)
            << c.value << " with " << c.digits << " digits";
}

TEST(FormatGeneral, UsesTheGivenSeparator) {
    EXPECT_EQ(FormatGeneral(1.5, 4, u','), QStringLiteral("1,5"));
    EXPECT_EQ(FormatGeneral(1.5e-7, 4, u','), QStringLiteral("1,5E-7"));
}

TEST(ParseNumber, AcceptsDecimalTextsOnly) {
    struct Case {
        const char16_t* text;
        bool ok;
        double value;
    };
    // One separator is allowed, comma or point, so 1,000.5 is refused rather than read with a
    // thousands comma. Blanks are not trimmed, and an exponent needs digits.
    const Case cases[] = {
        {u"0,5", true, 0.5}, {u"10", true, 10},      {u"-1.5e3", true, -1500}, {u"+2", true, 2},
        {u".5", true, 0.5},  {u"1E-2", true, 0.01},  {u"", false, 0},          {u" 1", false, 0},
        {u"1 ", false, 0},   {u"abc", false, 0},     {u"1.2.3", false, 0},     {u"inf", false, 0},
        {u"nan", false, 0},  {u"0x10", false, 0},    {u"+-1", false, 0},       {u"1e", false, 0},
        {u"-", false, 0},    {u"1,000.5", false, 0},
    };
    for (const Case& c : cases) {
        const auto parsed = ParseNumber(QString::fromUtf16(c.text));
        EXPECT_EQ(parsed.has_value(), c.ok) << QString::fromUtf16(c.text).toStdString();
        // The check on parsed keeps a failed expectation above from reading an empty optional.
        if (c.ok && parsed) {
            EXPECT_DOUBLE_EQ(*parsed, c.value);
        }
    }
    // Text that is no number yields the marker value here instead of an empty optional.
    EXPECT_EQ(ParseNumberOr(QStringLiteral("x")), kNoValue);
}
