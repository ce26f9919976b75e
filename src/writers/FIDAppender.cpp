/*
 * Keeps one film file open and lets it grow record by record. Records are encoded against
 * m_layout, the film without its steps, so a step must have the value count of the film given
 * last. Between calls the file position stays at the end, because each append writes where the
 * last one stopped. After AppendPart, CompletePart must come next, or the record is torn apart by
 * the following one.
 */
#include "writers/FIDAppender.h"

#include <stdexcept>

namespace kinetra {

FIDAppender::FIDAppender(const QString& path, const FIDFilm& film)
    : m_path(path)
    , m_file(path) {
    if (!m_file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered))
        throw std::runtime_error(
            QStringLiteral("cannot write %1: %2").arg(path, m_file.errorString()).toStdString());
    Restart(film);
}

void FIDAppender::write(const QByteArray& bytes) {
    if (m_file.write(bytes) != bytes.size())
        throw std::runtime_error(
            QStringLiteral("cannot write %1: %2").arg(m_path, m_file.errorString()).toStdString());
}

void FIDAppender::Append(const std::vector<float>& step) {
    write(EncodeFIDRecord(m_layout, step));
}

void FIDAppender::AppendPart(const std::vector<float>& step, std::int64_t bytes) {
    const QByteArray whole = EncodeFIDRecord(m_layout, step);
    write(whole.left(bytes));
    m_rest = whole.mid(bytes);
}

void FIDAppender::CompletePart() {
    write(m_rest);
    m_rest.clear();
}

// Header texts and names vary in length, so `film` must encode to as many bytes as before, or the
// header would run into the first record or stop short of it. Going back to `end` afterwards lets
// the next append continue behind the last record.
void FIDAppender::RewriteHeader(const FIDFilm& film) {
    m_layout = film;
    m_layout.Steps.clear();
    m_layout.GeneratedSteps = 0;
    const qint64 end = m_file.pos();
    if (!m_file.seek(0))
        throw std::runtime_error(QStringLiteral("cannot write %1").arg(m_path).toStdString());
    write(EncodeFIDHeader(m_layout));
    m_file.seek(end);
}

void FIDAppender::Restart(const FIDFilm& film) {
    m_rest.clear();
    if (!m_file.resize(0) || !m_file.seek(0))
        throw std::runtime_error(QStringLiteral("cannot write %1").arg(m_path).toStdString());
    // The copy drops the steps, which later calls do not need; the file itself is encoded from the
    // full `film`.
    m_layout = film;
    m_layout.Steps.clear();
    m_layout.GeneratedSteps = 0;
    write(EncodeFIDFile(film));
}

} // namespace kinetra
