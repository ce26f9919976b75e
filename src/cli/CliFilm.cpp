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
        throw CliError(CliFileError(path, QString::fromUtf8(e.what())));
    }
    if (!film.source)
        throw CliError(QStringLiteral("%1: not a film (unknown extension)").arg(path));
    RequireValidFilm(*film.source, path);
    return film;
}

void RequireValidFilm(const TFilmDataSource& source, const QString& path) {
    if (source.Valid)
        return;
    QString reason = QStringLiteral("the film cannot be opened");
    if (const auto* fid = dynamic_cast<const TFIDFile*>(&source))
        reason = fid->OpenError();
    throw CliError(CliFileError(path, reason));
}

QString CliFileError(const QString& path, const QString& reason) {
    return reason.contains(path) ? reason : QStringLiteral("%1: %2").arg(path, reason);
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
