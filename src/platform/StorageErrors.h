#pragma once

#include <QString>

#include <stdexcept>

namespace kinetra {

// A file or compound-storage access that failed. The text is translated and names the file.
class EStorage : public std::runtime_error {
public:
    explicit EStorage(const QString& text)
        : std::runtime_error(text.toStdString()) {}
    QString text() const { return QString::fromStdString(what()); }
};

// "An error occurred during reading from file: <line break>"<file>"."
class EFileRead : public EStorage {
public:
    explicit EFileRead(const QString& fileName);
};

// "An error occurred during writing to file: <line break>"<file>"."
class EFileWrite : public EStorage {
public:
    explicit EFileWrite(const QString& fileName);
};

// "Section "<section>" <line break>in file "<file>" <line break>could not be created."
class ECreateStorage : public EStorage {
public:
    ECreateStorage(const QString& section, const QString& fileName);
};

} // namespace kinetra
