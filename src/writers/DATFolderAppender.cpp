/*
 * Grows the tables of a result folder on disk step by step. DATFolderBuilder::StepLines turns a
 * step into one line per table, and append opens the table, writes the line and closes it again,
 * so no file stays open between calls. The constructor and Restart lay down the whole folder
 * through DATFolderBuilder::Write. AppendPart parks the end of a temperature line in m_rest, and
 * CompletePart has to follow before the next append to that table, or the rest lands behind the
 * wrong line.
 */
#include "writers/DATFolderAppender.h"

#include "film/DATFile.h"

#include <QDir>
#include <QFile>

#include <stdexcept>

namespace kinetra {

namespace {

const QString kLineEnd = QStringLiteral("\r\n");

} // namespace

DATFolderAppender::DATFolderAppender(const QString& dir, const DATFolder& folder)
    : m_dir(dir)
    , m_opened(DATFolderBuilder(folder).Write(dir)) {
    if (m_opened.isEmpty())
        throw std::runtime_error(QStringLiteral("cannot write %1").arg(dir).toStdString());
}

void DATFolderAppender::append(QStringView table, const QString& text) {
    QFile file(QDir(m_dir).filePath(table.toString()));
    const QByteArray bytes = text.toLatin1();
    // A short write counts as a failure just like a failed open; both end in the same exception.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered) ||
        file.write(bytes) != bytes.size())
        throw std::runtime_error(QStringLiteral("cannot write %1: %2")
                                     .arg(file.fileName(), file.errorString())
                                     .toStdString());
}

void DATFolderAppender::Append(const DATStep& step) {
    for (const auto& [table, line] : DATFolderBuilder::StepLines(step))
        append(table, line + kLineEnd);
}

void DATFolderAppender::AppendPart(const DATStep& step, int characters) {
    for (const auto& [table, line] : DATFolderBuilder::StepLines(step)) {
        if (table != kDATTemperatureFile) {
            append(table, line + kLineEnd);
            continue;
        }
        // With `characters` 3, the line "0 20 20.1" puts "0 2" in the file and keeps "0 20.1" and
        // the line end for CompletePart. A count beyond the line's length writes the whole line
        // and leaves just the line end.
        append(table, line.left(characters));
        m_rest = line.mid(characters) + kLineEnd;
    }
}

void DATFolderAppender::Restart(const DATFolder& folder) {
    m_rest.clear();
    // An empty step will do, as the loop needs the table names and not the lines. All five tables
    // are cut before Write fills the first one again.
    for (const auto& [table, line] : DATFolderBuilder::StepLines({})) {
        QFile file(QDir(m_dir).filePath(table.toString()));
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            throw std::runtime_error(QStringLiteral("cannot write %1: %2")
                                         .arg(file.fileName(), file.errorString())
                                         .toStdString());
    }
    if (DATFolderBuilder(folder).Write(m_dir).isEmpty())
        throw std::runtime_error(QStringLiteral("cannot write %1").arg(m_dir).toStdString());
}

void DATFolderAppender::CompletePart() {
    append(kDATTemperatureFile, m_rest);
    m_rest.clear();
}

} // namespace kinetra
