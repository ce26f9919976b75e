#pragma once

#include "writers/DATFolderBuilder.h"

#include <QString>

namespace kinetra {

// Writes a result folder the way a membrane calculation does while it runs: the folder with its
// first hours, then one line per hour appended to each result table, each piece with one write
// straight to the file. Throws std::runtime_error naming the file when writing fails.
class DATFolderAppender {
public:
    // Writes the folder (with `folder.steps`) into `dir`.
    DATFolderAppender(const QString& dir, const DATFolder& folder);

    // Appends the step's line, with its line end, to every result table.
    void Append(const DATStep& step);
    // Appends the step's lines to all tables but the temperature table, and only the first
    // `characters` characters (no line end) to that one: an hour half written. CompletePart
    // writes the rest.
    void AppendPart(const DATStep& step, int characters);
    void CompletePart();
    // A new run of the calculation: the result tables are emptied first, as a calculation that
    // opens them for writing does, then the folder is written anew with `folder`.
    void Restart(const DATFolder& folder);

    // The temperature table, by which the folder is opened.
    const QString& OpenedPath() const { return m_opened; }

private:
    void append(QStringView table, const QString& text);

    QString m_dir;
    QString m_opened;
    QString m_rest; // of the temperature line begun with AppendPart
};

} // namespace kinetra
