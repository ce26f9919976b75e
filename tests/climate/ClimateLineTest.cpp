/*
 * Holds the number reading of ClimateLine against std::from_chars, on a fixed list of edge cases
 * and on 20000 generated decimals. The texts go through parseNumber on their own and through
 * number() as the first of two fields in a line, and where the reference can read a text, both
 * results must have its exact bits. The generator starts from a fixed seed, so a text that fails
 * turns up again on the next run.
 */
#include "climate/ClimateLine.h"

#include <gtest/gtest.h>

#include <bit>
#include <charconv>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

using namespace kinetra;

namespace {

// The value the exact parser gives for a decimal text ('+' and ',' as the readers take them;
// decimal notation only, no "inf" or "nan").
bool exactValue(std::string text, double& value) {
    // from_chars would take "inf" and "nan" as numbers; the letters are refused here, apart from
    // the e of an exponent.
    if (text.find_first_not_of("0123456789.,+-eE") != std::string::npos)
        return false;
    // from_chars accepts a leading minus but no plus. A lone "+" becomes empty here and is refused
    // at the end.
    if (!text.empty() && text[0] == '+')
        text.erase(0, 1);
    for (char& c : text)
        if (c == ',')
            c = '.';
    const auto [ptr, ec] =
        std::from_chars(text.data(), text.data() + text.size(), value, std::chars_format::general);
    // The whole text must be used up: from_chars reads 1.2 out of "1.2.3" and succeeds, but stops
    // at the second point.
    return !text.empty() && ec == std::errc() && ptr == text.data() + text.size();
}

std::vector<std::string> numberTexts() {
    // Lengths of 15 and 16 digits stand side by side because a double holds every integer up to
    // 2^53 = 9007199254740992 exactly: 999999999999999 is below that limit, 9999999999999999 above
    // it.
    std::vector<std::string> texts = {"0",
                                      "-0",
                                      "0.",
                                      "-0.",
                                      ".5",
                                      "-.5",
                                      "+1.5",
                                      "+0",
                                      "007",
                                      "-000.000100",
                                      "1,25",
                                      "123456789012345",
                                      "1234567890123456",
                                      "12345678901234.5",
                                      "123456789012345.6",
                                      "0.000000000000001",
                                      "0.0000000000000001",
                                      ".999999999999999",
                                      "9999999999999999",
                                      "-999999999999999",
                                      "900719925474099.3",
                                      "0.1",
                                      "0.3",
                                      "2.675",
                                      "1013.25",
                                      "-40.05",
                                      "1e5",
                                      "2.5E-3",
                                      "1.2.3",
                                      "-",
                                      ".",
                                      "-.",
                                      "+",
                                      "--1",
                                      "1-",
                                      "1,2.3",
                                      "inf",
                                      "nan",
                                      "0x10",
                                      "1 2",
                                      ""};
    // Plain decimals of 1 to 17 digits with the point anywhere (or nowhere) and any sign.
    std::mt19937_64 random(20261215);
    for (int i = 0; i < 20000; ++i) {
        const int digits = 1 + int(random() % 17);
        // For 3 digits this gives -1 to 3: 0 puts the point before the first digit, 3 after the
        // last.
        const int point = int(random() % (digits + 2)) - 1; // -1: none
        std::string text;
        switch (random() % 3) {
        case 0:
            text += '-';
            break;
        case 1:
            text += '+';
            break;
        default:
            break;
        }
        for (int d = 0; d < digits; ++d) {
            if (d == point)
                text += random() % 4 == 0 ? ',' : '.';
            // Leading zeros now and then.
            text += char('0' + (d < 3 && random() % 4 == 0 ? 0 : random() % 10));
        }
        // The loop ends at digits - 1, so a point behind the last digit, as in "12.", has to be
        // added here.
        if (point == digits)
            text += '.';
        texts.push_back(text);
    }
    return texts;
}

} // namespace

TEST(ClimateLine, NumbersEqualTheExactParserBitForBit) {
    for (const std::string& text : numberTexts()) {
        SCOPED_TRACE(text);
        double expected = 0;
        const bool readable = exactValue(text, expected);
        double parsed = 0;
        ASSERT_EQ(ClimateLine::parseNumber(QByteArrayView(text.data(), text.size()), parsed),
                  readable);
        // In a line, followed by another field: the one-pass reading of the records.
        const std::string lineText = "  " + text + "\t7";
        ClimateLine line(lineText.data(), lineText.data() + lineText.size());
        double read = 0;
        const bool inLine = line.number(read);
        // An empty text or "1 2" changes how the line divides into fields, so the answer for the
        // bare text does not carry over.
        if (!text.empty() && text.find(' ') == std::string::npos) {
            ASSERT_EQ(inLine, readable);
        }
        if (!readable)
            continue;
        // Comparing bits also tells -0 from 0, which compare equal as doubles.
        EXPECT_EQ(std::bit_cast<std::uint64_t>(parsed), std::bit_cast<std::uint64_t>(expected));
        EXPECT_EQ(std::bit_cast<std::uint64_t>(read), std::bit_cast<std::uint64_t>(expected));
        double next = 0;
        // The 7 is found only if the first read stopped right at the end of its own field.
        EXPECT_TRUE(line.number(next));
        EXPECT_EQ(next, 7);
    }
}
