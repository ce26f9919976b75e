/*
 * Checks a temporary result file and extracts one channel from it. Open must succeed before
 * ReadChannel, which closes the file again, so each further channel needs another Open.
 */
#include "handoff/ResultFile.h"

#include "common/PropTrans.h"

#include <QFileInfo>
#include <QtEndian>

#include <cmath>

namespace kinetra {

using namespace Qt::StringLiterals;

QString TResultFile::FileName(const QString& saveFolder, QChar kind, int caseNumber) {
    return saveFolder + kind + u'_' + QString::number(caseNumber) + u".tmp"_s;
}

bool TResultFile::Available(const QString& path, int recordCount) {
    return recordCount > 0 && QFileInfo(path).isFile();
}

std::optional<QString> TResultFile::Open(const QString& path, int recordCount,
                                         double calculationStamp) {
    // Lets the same object be opened repeatedly, since the file name may be changed only while the
    // file is closed.
    m_file.close();
    if (!Available(path, recordCount))
        return TranslateText(u"No calculation results available."_s);
    m_file.setFileName(path);
    if (!m_file.open(QIODevice::ReadOnly))
        return TranslateText(u"read error from"_s) +
               FormatTranslated(u" %s (%d)"_s, {path, int(m_file.error())});
    // The 14 bytes are the 6-byte signature and the 8-byte stamp behind it.
    const QByteArray head = m_file.read(14);
    const double stamp = head.size() == 14 ? qFromLittleEndian<double>(head.constData() + 6) : 0;
    // The negated comparison refuses a NaN stamp as well.
    if (head.size() < 14 || !head.startsWith("\x05@TAVO") ||
        !(std::fabs(stamp - calculationStamp) <= 0.0001)) {
        m_file.close();
        return TranslateText(u"Result file could not be opened"_s);
    }
    return std::nullopt;
}

std::vector<double> TResultFile::ReadChannel(const TResultChannel& channel, qint64 recordLength,
                                             int count, bool hundredths) {
    std::vector<double> values;
    values.reserve(std::size_t(std::max(count, 0)));
    for (int r = 0; r < count && m_file.isOpen(); ++r) {
        char bytes[4];
        // Positions count from the start of the file: offset 20 and record length 100 put record 2
        // at byte 220. A short read ends the series, so fewer than count values may come back.
        if (!m_file.seek(r * recordLength + channel.Offset) || m_file.read(bytes, 4) != 4)
            break;
        const double value = qFromLittleEndian<float>(bytes);
        // The division by 100 takes precedence over the channel's own scale.
        values.push_back(hundredths ? value / 100 : channel.Scaled ? value * channel.Scale : value);
    }
    m_file.close();
    return values;
}

} // namespace kinetra
