/*
 * Draws a clock dial, a two-line date box and a progress bar beside a graph, or a single text in
 * the picture's corner when hidden, and describes them to the mouse. Layout has to run first,
 * because it sets the radius, the box and the font that the other methods read. DrawFace paints
 * the ring as part of the fixed picture, while DrawStep paints disc, hands, date and progress over
 * those of the previous step. A film that waits for the common clock is marked through
 * waitingMark, which the corner text, the date box and the description share.
 */
#include "picture/FilmCalender.h"

#include "common/FilmCalendar.h"
#include "common/FilmDisplay.h"
#include "common/NumberFormat.h"
#include "picture/FilmCanvas.h"
#include "picture/FilmLabels.h"
#include "picture/FilmPainting.h"

#include <QLocale>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace kinetra {

namespace {

// Ends the first line of a period in the date box.
const QString kPeriodDash = QStringLiteral(" \u2013");

} // namespace

TFilmCalender::TFilmCalender(TFilmCanvas* canvas)
    : Canvas(canvas)
    , DayColor(WinRgb(155, 207, 236))
    , NightColor(WinRgb(26, 99, 138))
    , RingColor(kWinSilver)
    , ProgressColor(WinRgb(155, 207, 236)) {
    Caption = TranslateFilmText(QStringLiteral("Date and Time"));
}

// Sine gives the column and cosine, subtracted because rows grow downwards, the row. With Left
// 100, Top 20 and Radius 40, an angle of a quarter turn and a distance of 30 give the point (170,
// 60), right of the centre (140, 60).
QPoint TFilmCalender::PointAt(double angle, double distance) const {
    return QPoint(RoundEven(std::sin(angle) * distance) + Radius + Left,
                  Radius + Top - RoundEven(std::cos(angle) * distance));
}

QString TFilmCalender::NotStartedText() {
    return TranslateFilmText(QStringLiteral("not started"));
}

QString TFilmCalender::EndedText() {
    return TranslateFilmText(QStringLiteral("ended"));
}

QString TFilmCalender::waitingMark() const {
    // If both flags are set, the not-started mark wins.
    if (Canvas->NotStarted)
        return NotStartedText();
    if (Canvas->Ended)
        return EndedText();
    return {};
}

bool TFilmCalender::IsDay(double date) {
    // Floor, unlike truncation, keeps the fraction positive for negative dates: -1.5 gives 0.5,
    // which is noon.
    const double fraction = date - std::floor(date);
    return fraction >= 0.25 && fraction <= 0.75;
}

// Reads the graph's position and height and the place of its right title, so the canvas calls it
// after those are settled. The clock sits beside the heat graph, or beside the moisture graph when
// the heat graph is hidden.
void TFilmCalender::Layout(const QFont& dateFont) {
    const TFilmCanvas& canvas = *Canvas;
    const int W = canvas.Width();
    const bool onMoisture = !canvas.HeatGraph->Visible;
    const TFilmGraph& g = onMoisture ? *canvas.MoistureGraph : *canvas.HeatGraph;
    // Beside the moisture graph, room for its right axis labels and title.
    int b = TruncPx(0.03 * W) + canvas.PlotLeft + canvas.PlotWidth +
            (onMoisture ? TruncPx(0.02 * W) : 0);
    if (onMoisture && g.SecondCurve->Visible)
        b = std::max(b, g.RightTitleX + g.TitleCellHeight() + 2);
    DateFont = dateFont;
    m_lineHeight = QFontMetrics(dateFont).height();
    m_boxHeight = 2 * m_lineHeight;
    Top = g.Top + 4;
    // The clock gives way to the date box and the progress bar below it, within the graph.
    const int below = std::max(2 * canvas.FontHeight(), m_boxHeight + barHeight() + 10);
    // The side of the square left for the clock, limited by the column's width and by the graph's
    // height less the parts below. With W = 800, b = 700 and enough height it is 95, which gives a
    // Radius of 45 and a Left of 702.
    const int e = std::min(W - b - 5, g.Height - below);
    Radius = (e - 4) / 2;
    Left = (W + b - 5) / 2 - Radius;
    Centre = QPoint(Left + Radius, Top + Radius);
    // The ring is taken as 4 pixels wide here, the default of RingWidth; the box starts six rows
    // below the ring's lower edge.
    const int y0 = (Radius + 4) * 2 + g.Top + 6;
    // The first corner is repeated because drawPolyline does not close a figure. boxLeft, boxTop
    // and DateBoxWidth read their values from the first two corners.
    DateBox = {QPoint(b, y0), QPoint(W - 5, y0), QPoint(W - 5, y0 + m_boxHeight),
               QPoint(b, y0 + m_boxHeight), QPoint(b, y0)};
}

void TFilmCalender::DrawFace(QPainter& painter) {
    if (!Visible)
        return;
    painter.setPen(paint::Pen(RingPenColor, 1));
    // Twelve segments of 30 degrees, each standing for two hours on the 24-hour dial, alternate
    // between RingColor and white.
    const double step = M_PI / 6;
    for (int i = 0; i < 12; ++i) {
        const double a = i * step;
        const double b = (i + 1) * step;
        const QPoint segment[] = {PointAt(a, Radius), PointAt(a, Radius + RingWidth),
                                  PointAt(b, Radius + RingWidth), PointAt(b, Radius)};
        painter.setBrush(ToQColor(i % 2 == 1 ? kWinWhite : RingColor));
        painter.drawPolygon(segment, 4);
    }
    // A brush left set would fill the outlines drawn next with this painter.
    painter.setBrush(Qt::NoBrush);
}

QString TFilmCalender::CornerText() const {
    const TFilmCanvas& canvas = *Canvas;
    const double date = canvas.Source->CurrentDate();
    // A period takes precedence over the waiting mark, as it does in DateLines, so a mean text
    // carries no mark.
    if (canvas.ShowsPeriod())
        return FormatFilmPeriod(canvas.MeanStart, date);
    QString text = FormatFilmFullDateTime(date);
    if (const QString mark = waitingMark(); !mark.isEmpty())
        text += QStringLiteral(" (") + mark + u')';
    return text;
}

QStringList TFilmCalender::DateLines() const {
    const TFilmCanvas& canvas = *Canvas;
    const double date = canvas.Source->CurrentDate();
    if (canvas.ShowsPeriod())
        return {FormatFilmFullDate(canvas.MeanStart) + kPeriodDash, FormatFilmFullDate(date)};
    // A waiting film shows the step it waits at, its first or its last.
    if (const QString mark = waitingMark(); !mark.isEmpty())
        return {mark, FormatFilmFullDate(date)};
    return {FormatFilmFullDate(date), FormatFilmClockTime(date)};
}

// Static and free of layout results, because the canvas needs this width to settle its columns
// before Layout can place the box.
int TFilmCalender::DateWidth(const QFontMetrics& metrics) {
    // Two-digit days are the widest; month names differ, so each month is measured, with the
    // dash a period's first line carries.
    int widest = std::max(metrics.horizontalAdvance(NotStartedText()),
                          metrics.horizontalAdvance(EndedText()));
    for (int month = 1; month <= 12; ++month)
        widest =
            std::max(widest, metrics.horizontalAdvance(
                                 FormatFilmFullDate(EncodeDate({2088, month, 28})) + kPeriodDash));
    return widest;
}

int TFilmCalender::DateBoxWidth() const {
    // Takes off the two outline columns, which the canvas adds again when it reserves the width of
    // a whole date.
    return DateBox[1].x() - DateBox[0].x() - 2;
}

// Meaningful only after Layout. The date box is not listed, since its own text has to lie inside
// it.
std::vector<QRect> TFilmCalender::Areas() const {
    const int b = boxLeft();
    const int y0 = boxTop();
    const int W = Canvas->Width();
    return {QRect(Left, Top, 2 * Radius, 2 * Radius),
            QRect(QPoint(b, y0 + m_boxHeight), QPoint(W - 4, y0 + m_boxHeight + barHeight()))};
}

void TFilmCalender::DrawStep(QPainter& painter) {
    const TFilmCanvas& canvas = *Canvas;
    const TFilmDataSource& source = *canvas.Source;
    const double D = source.CurrentDate();
    // A date of 0 stands for no date: nothing is wiped or drawn.
    if (D == 0)
        return;
    const int W = canvas.Width();
    const int H = canvas.Height();

    if (!Visible) {
        const QString text = CornerText();
        painter.save();
        painter.setFont(DateFont);
        const QFontMetrics metrics(DateFont);
        const int h = metrics.height();
        const int w = metrics.horizontalAdvance(text);
        // Outside a mean the wider wipe also removes a previous, longer mean text.
        const int wipeLeft = canvas.ShowsPeriod() ? W - w : W - (5 * w) / 2;
        // With W = 800 and a text 120 pixels wide the wipe starts at column 500 outside a period,
        // two and a half text widths from the edge, and at 680 within one.
        paint::FillRect(painter, wipeLeft, H - h, W, H, kWinWhite);
        paint::TextOut(painter, W - w, H - h, text, kWinBlack);
        painter.restore();
        return;
    }

    const bool day = IsDay(D);
    std::uint32_t disc = day ? DayColor : NightColor;
    // A convergence error overrides the colour of day and night.
    if (source.HasConvergenceInfo())
        disc = WinRgb(255, 0, 0);
    painter.setPen(paint::Pen(kWinBlack, 1));
    painter.setBrush(ToQColor(disc));
    // With a Radius of 0 or less the ellipse would get a negative size.
    if (Radius > 0)
        painter.drawEllipse(Left, Top, 2 * Radius - 1, 2 * Radius - 1);
    // Only the night disc needs white ink; a red one keeps black ink at night as well.
    const std::uint32_t ink = day || source.HasConvergenceInfo() ? kWinBlack : kWinWhite;
    drawHourNumerals(painter, ink);

    // A 24-hour dial: midnight at the top, noon at the bottom.
    const DateParts time = DecodeDate(D);
    const int h = time.hour;
    const int m = time.minute;
    MinuteHandEnd = PointAt(m / 30.0 * M_PI, Radius * 5 / 6);
    // The hour hand turns once in 24 hours and moves on with the minutes. At 18:30 it stands at
    // 270 + 7.5 = 277.5 degrees, while the minute hand, one turn an hour, points straight down at
    // 180.
    HourHandEnd = PointAt(h / 12.0 * M_PI + m / 60.0 / 12.0 * M_PI, Radius / 2);
    painter.setPen(paint::Pen(ink, 3));
    const QPoint hands[] = {HourHandEnd, Centre, MinuteHandEnd};
    painter.drawPolyline(hands, 3);

    const int b = boxLeft();
    const int y0 = boxTop();
    const int F = m_boxHeight;
    // A film waiting for the common clock shows its mark and date greyed on white.
    const bool waiting = !waitingMark().isEmpty();
    // Also removes the text of the previous step, which may have been wider.
    paint::FillRect(painter, b, y0, W - 5, y0 + F, waiting ? kWinWhite : kWinSilver);
    painter.save();
    // In a narrow picture a date can be wider than its box; the clip keeps it off the neighbouring
    // graph. The save and restore around it give back the old clip and font.
    painter.setClipRect(QRect(b, y0, std::max(W - 5 - b, 0), std::max(F, 0)));
    painter.setFont(DateFont);
    const QFontMetrics metrics(DateFont);
    const QStringList lines = DateLines();
    for (int i = 0; i < int(lines.size()); ++i)
        paint::TextOut(painter, (b + W - 5) / 2 - metrics.horizontalAdvance(lines[i]) / 2,
                       y0 + i * m_lineHeight, lines[i], waiting ? kNotStartedColor : kWinBlack);
    painter.restore();
    painter.setPen(paint::Pen(kWinBlack, 1));
    painter.setBrush(Qt::NoBrush);
    // Drawn after the fill, which starts on the outline's own upper left corner.
    painter.drawPolyline(DateBox.data(), int(DateBox.size()));

    const int barBottom = y0 + F + barHeight();
    // The white bar comes first so that a shorter progress, after a step back, does not leave the
    // end of the longer one standing. Half way through, a bar of 95 pixels is filled by 47.
    painter.setBrush(Qt::white);
    paint::Rectangle(painter, b, y0 + F, W - 4, barBottom);
    const int t = TruncPx(source.Progress() * (W - 5 - b));
    painter.setBrush(ToQColor(ProgressColor));
    paint::Rectangle(painter, b, y0 + F, b + t + 1, barBottom);
    painter.setBrush(Qt::NoBrush);
}

void TFilmCalender::drawHourNumerals(QPainter& painter, std::uint32_t color) const {
    // Inside the disc at the quarters of the day; left out on a disc too small to read them.
    // Drawn as outlines: they belong to the dial, which the layout keeps other texts off.
    const int cell = Radius / 4;
    // The numerals may be a third smaller than the smallest layout text. A Radius of 40 gives them
    // a height of 10 pixels.
    if (cell < TFilmCanvas::kMinTextHeight * 2 / 3)
        return;
    QFont font = DateFont;
    paint::SetCellHeight(font, cell);
    const QFontMetrics metrics(font);
    // One width for the four numerals puts their centres at the same distance from the rim, with
    // three pixels to spare.
    const int wide = metrics.horizontalAdvance(QStringLiteral("24"));
    QPainterPath numerals;
    for (int hour : {6, 12, 18, 24}) {
        const QString text = QString::number(hour);
        const QPoint at = PointAt(hour / 12.0 * M_PI, Radius - 3 - std::max(wide, cell) / 2);
        // addText takes the left end of the baseline, so the numeral is moved left by half its
        // width, up by half its height and down again by the ascent.
        numerals.addText(at.x() - metrics.horizontalAdvance(text) / 2,
                         at.y() - metrics.height() / 2 + metrics.ascent(), font, text);
    }
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.fillPath(numerals, ToQColor(color));
    painter.restore();
}

bool TFilmCalender::HitTest(int x, int y) const {
    return Visible && Left <= x && x <= Left + 2 * Radius && Top <= y &&
           y <= boxTop() + m_boxHeight && !Canvas->ShowsPeriod();
}

void TFilmCalender::DescribePoint(int, int, QString& caption, QString& positionText,
                                  QString& valueText) {
    const TFilmDataSource& source = *Canvas->Source;
    caption = Caption;
    // A film still being written, or a cut copy, ends early: the user is told how much it holds.
    if (Canvas->HeldHours < source.TotalHours)
        caption += QStringLiteral(": holds %1 of %2 hours")
                       .arg(QLocale().toString(qint64(Canvas->HeldHours)),
                            QLocale().toString(qint64(source.TotalHours)));
    positionText = FormatFilmDateTime(source.CurrentDate(), Canvas->AbsoluteYears());
    valueText = waitingMark();
    // Slots 2 to 7 are read below, so a record shorter than the header stops here. The waiting
    // mark then stays as the value text; otherwise the convergence figures replace it.
    if (!source.HasConvergenceInfo() || source.Values.size() < kFilmHeaderSlots)
        return;
    static const struct {
        const char16_t* label;
        int slot;
    } kFigures[] = {{u": TKrit", 2}, {u"; TNorm", 3}, {u"; FKrit", 4},
                    {u"; FNorm", 5}, {u"; RAng", 6},  {u"; RIst", 7}};
    valueText = TranslateFilmText(QStringLiteral("Convergence Error"));
    for (const auto& figure : kFigures)
        valueText +=
            QString::fromUtf16(figure.label) + FormatGeneral(source.Values[figure.slot], 2);
}

} // namespace kinetra
