#include "common/FilmDateText.h"

#include "common/FilmDisplay.h"

#include <QLocale>
#include <QTime>

#include <gtest/gtest.h>

#include <cmath>

using namespace kinetra;

namespace {

// The texts made one by one, as the exports made them before #32.
QString timeOfDayOneByOne(double date) {
    const qint64 minutes = qint64(std::llround((date - std::floor(date)) * 24 * 60)) % (24 * 60);
    return QLocale().toString(QTime(int(minutes / 60), int(minutes % 60)), QLocale::ShortFormat);
}

class LocaleScope {
public:
    explicit LocaleScope(const QLocale& locale) { QLocale::setDefault(locale); }
    ~LocaleScope() { QLocale::setDefault(m_saved); }

private:
    QLocale m_saved;
};

} // namespace

// Remembering a day's and a minute's text must not change a line: dates around midnight (where
// rounding to the millisecond or minute moves to the next day), before 1899-12-30 (negative
// days), and steps going back in time, in locales with other orders and separators.
TEST(FilmDateText, SameTextsAsFormattingEachDate) { // #32
    const double dates[] = {
        36892.0,        36892.5,       36892.999999, 36892.9999999999,
        36893.0 - 1e-9, 36893.0,       36893.04166,  36893.041666666667,
        -0.25,          -1.0000000001, -1.5,         0.0,
        2.0 / 3,        40000.99965,   36892.0,      36892.49999,
        59.5,           60.75,
    };
    for (const char* name : {"C", "en_US", "de_DE", "ja_JP", "ar_EG"}) {
        const LocaleScope scope{QLocale(QString::fromLatin1(name))};
        for (const bool absolute : {false, true}) {
            TFilmDateText text(absolute);
            for (const double date : dates) {
                SCOPED_TRACE(testing::Message() << name << ' ' << date << ' ' << absolute);
                EXPECT_EQ(text.Date(date), FormatFilmDate(date, absolute));
                EXPECT_EQ(text.TimeOfDay(date), timeOfDayOneByOne(date));
                const int minute = TFilmDateText::MinuteOfDay(date);
                EXPECT_EQ(text.ClockTime(date), QStringLiteral("%1:%2")
                                                    .arg(minute / 60, 2, 10, QChar(u'0'))
                                                    .arg(minute % 60, 2, 10, QChar(u'0')));
            }
        }
    }
}
