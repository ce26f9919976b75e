/*
 * Runs a table of patterns and arguments through the text formatter, which returns the filled
 * text, or nothing when pattern and arguments do not fit.
 */
#include "common/TextFormat.h"

#include "QtPrinters.h"

#include <QLocale>

#include <gtest/gtest.h>

#include <vector>

using namespace kinetra;
using namespace Qt::StringLiterals;

TEST(FormatText, FillsPlaceholdersAndRefusesMismatches) {
    // The expected texts use a decimal point, so the machine's own locale must not decide.
    QLocale::setDefault(QLocale::c());
    struct Case {
        QString pattern;
        std::vector<FormatArg> args;
        std::optional<QString> text;
    };
    // A number before a colon picks the argument by index from 0. A precision cuts strings, pads
    // integers with zeros (3 becomes 003) and sets decimals, two by default for %f. An integer may
    // fill %f, but 2.5 is refused by %d, and a lone percent sign at the end is an error.
    const Case cases[] = {
        {u"File %s does not exist."_s, {u"a.fid"_s}, u"File a.fid does not exist."_s},
        {u"%d.%d%%"_s, {3, 7}, u"3.7%"_s},
        {u"%1:s then %0:s"_s, {u"a"_s, u"b"_s}, u"b then a"_s},
        {u"[%4s|%-4s|%.2s]"_s, {u"ab"_s, u"ab"_s, u"abc"_s}, u"[  ab|ab  |ab]"_s},
        {u"[%6d|%-4d|%.3d|%d]"_s, {3, 7, 3, -12}, u"[     3|7   |003|-12]"_s},
        {u"%.2f %g %x %f"_s, {0.5, 0.5, 255, 1}, u"0.50 0.5 FF 1.00"_s},
        {u"too many %s %s"_s, {u"a"_s}, std::nullopt},
        {u"%d"_s, {u"a"_s}, std::nullopt},
        {u"%s"_s, {2.5}, std::nullopt},
        {u"%d"_s, {2.5}, std::nullopt},
        {u"100%"_s, {}, std::nullopt},
        {u"%99999999s"_s, {u"a"_s}, std::nullopt}, // absurd width
        {u"%.s"_s, {u"a"_s}, std::nullopt},
        {u"%q"_s, {u"a"_s}, std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FormatText(c.pattern, c.args), c.text) << c.pattern.toStdString();
}
