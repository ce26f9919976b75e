#pragma once

#include "film/FilmErrors.h"

#include <QString>
#include <QStringList>

namespace kinetra {

// An error met while opening or stepping a result folder; its text names the file and the
// reason.
class EDATError : public EFilmFile {
public:
    using EFilmFile::EFilmFile;
};

// A table of the folder is missing or cannot be read.
class EDATFileRead : public EDATError {
public:
    EDATFileRead(const QString& path, const QString& reason)
        : EDATError(QStringLiteral("Cannot open file \"%1\". %2").arg(path, reason)) {}
};

// A field of a result or climate table that is not a number; `path` is the table's full path.
class EDATInvalidValue : public EDATError {
public:
    EDATInvalidValue(const QString& path, const QString& field)
        : EDATError(path + QStringLiteral(": Invalid Value: ") + field) {}
};

// A line of a result or climate table with fewer fields than asked for; the fields follow the
// text one per line.
class EDATLineTooShort : public EDATError {
public:
    EDATLineTooShort(const QString& path, const QStringList& fields)
        : EDATError(path + QStringLiteral(": Line to Short:\r\n") +
                    fields.join(QStringLiteral("\r\n"))) {}
};

// A number or integer field missing from a line of the construction or material description;
// `fileName` is the bare file name.
class EDATFieldMissing : public EDATError {
public:
    enum class Kind { Number, Integer };
    EDATFieldMissing(Kind kind, const QString& fileName, QChar separator, const QString& line)
        : EDATError(QStringLiteral("File: ") + fileName + QStringLiteral("\r\n") +
                    (kind == Kind::Number
                         ? QString(separator)
                         : QStringLiteral("Chr(%1)").arg(int(separator.unicode()))) +
                    QStringLiteral(" not found in: ") + line) {}
};

// A number or integer field of the construction or material description that cannot be read.
class EDATFieldInvalid : public EDATError {
public:
    EDATFieldInvalid(const QString& fileName, const QString& field)
        : EDATError(QStringLiteral("File: ") + fileName + QStringLiteral("\r\n invalid value: ") +
                    field) {}
};

} // namespace kinetra
