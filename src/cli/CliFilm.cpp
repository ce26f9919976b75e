#include "cli/CliFilm.h"

#include "cli/CliApp.h"
#include "film/FIDFile.h"
#include "film/FilmDataSourceFactory.h"

#include <charconv>
#include <cmath>
#include <exception>

namespace kinetra {

CliFilm OpenCliFilm(const QString& path, bool absoluteYears) {
    CliFilm film;
    film.owner = std::make_unique<THeadlessFilmOwner>(absoluteYears, true);
    try {
        film.source = CreateFilmDataSource(film.owner.get(), path);
    } catch (const std::exception& e) {
        const QString reason = QString::fromStdString(e.what());
        throw CliError(reason.contains(path) ? reason : QStringLiteral("%1: %2").arg(path, reason));
    }
    if (!film.source)
        throw CliError(QStringLiteral("%1: not a film (unknown extension)").arg(path));
    if (!film.source->Valid) {
        QString reason = film.source->OpenError();
        if (reason.isEmpty())
            reason = QStringLiteral("the film cannot be opened");
        throw CliError(reason.contains(path) ? reason : QStringLiteral("%1: %2").arg(path, reason));
    }
    return film;
}

int CliFilmStep(const TFilmDataSource& source) {
    if (const auto* fid = dynamic_cast<const TFIDFile*>(&source))
        return fid->CurrentStep();
    return -1;
}

QJsonValue JsonFloat(float value) {
    if (!std::isfinite(value))
        return QJsonValue(QJsonValue::Null);
    // Through the shortest text of the single, so that 0.1f shows as 0.1.
    char text[32];
    const auto end = std::to_chars(text, text + sizeof(text), value).ptr;
    double wide = value;
    std::from_chars(text, end, wide);
    return wide;
}

QJsonValue JsonDouble(double value) {
    return std::isfinite(value) ? QJsonValue(value) : QJsonValue(QJsonValue::Null);
}

QString CliNumber(double value) {
    return QString::number(value, 'g', 7);
}

} // namespace kinetra
