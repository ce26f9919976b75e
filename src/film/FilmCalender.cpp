/*
 * Gives the calendar column its translated caption; nothing else is set.
 */
#include "film/FilmCalender.h"

#include "film/FilmLabels.h"

namespace kinetra {

TFilmCalender::TFilmCalender() {
    Caption = TranslateFilmText(QStringLiteral("Date and Time"));
}

} // namespace kinetra
