#pragma once

#include <QByteArray>
#include <QColor>
#include <QString>
#include <QStringList>

#include <vector>

namespace kinetra {

// A table on one landscape A4 page for a report: a title, the table (each cell with an optional
// background) and, below it, where its numbers come from. Columns share the width by their
// texts; a table too large for the page is drawn smaller, never cut.
class TTableReport {
public:
    struct Cell {
        QString Text;      // may hold line breaks
        QColor Background; // invalid: none
    };

    QString Title;
    QStringList Headers;
    std::vector<std::vector<Cell>> Rows;
    QStringList Provenance; // "key: value" lines

    // The page as PDF bytes.
    QByteArray Pdf() const;

    // The provenance lines of a report on the film at `path`: the program, the film's path, size
    // and SHA-256 over its source files. Throws std::runtime_error naming a file that cannot be
    // read.
    static QStringList FilmProvenance(const QString& path);
};

} // namespace kinetra
