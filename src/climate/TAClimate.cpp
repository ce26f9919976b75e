/*
 * Reads the text form of the keyed-column climate. It replaces the steps that touch the file and
 * keeps the column matching, checks and operations of TTBClimate. ReadHeader fills the location
 * and the column positions, ReadColumns puts a line into m_values, and the inherited ReadRecord
 * turns these into climate quantities.
 */
#include "climate/TAClimate.h"

#include <cmath>

namespace kinetra {

TTAClimate::TTAClimate(const QString& fileName, const ClimateSettings& settings)
    : TTBClimate(fileName, kFormatTAC, settings) {}

void TTAClimate::OpenFile() {
    QString error;
    if (!m_text.load(m_FileName, error))
        failOpening(error);
}

// The text keeps its own read position, so it must go back together with the reader's state.
void TTAClimate::Rewind() {
    TClimateReader::Rewind();
    m_text.rewind();
}

void TTAClimate::ReadHeader() {
    TClimateReader::ReadHeader();
    m_text.skipHeader(0);
    ClimateLine line;
    auto next = [&] {
        if (!m_text.nextLine(line))
            fail(kClimateOpen);
    };
    auto readNumber = [&] {
        next();
        double value = 0;
        if (!ClimateLine::parseNumber(line.whole(), value))
            fail(kClimateOpen);
        return value;
    };
    auto readInteger = [&] {
        next();
        int value = 0;
        if (!ClimateLine::parseInteger(line.whole(), value))
            fail(kClimateOpen);
        return value;
    };
    next();
    const QByteArrayView first = line.whole().trimmed();
    if (!first.startsWith("TAVO") || !first.endsWith("02"))
        fail(kClimateFormatUnknown);
    // The number of lines ahead of the column count, counted from the start of the file and not
    // from here.
    const int before = readInteger();
    next();
    next();
    double location[5];
    for (double& v : location)
        v = readNumber();
    // Stored, not used; a count no file could hold is a broken header.
    const double records = readNumber();
    // Written as a negation so that NaN fails too; the bound also keeps the conversion to qint64
    // in range.
    if (!(std::fabs(records) <= 1e12))
        fail(kClimateOpen);
    m_recordCount = qint64(records);
    setLocation(location[0], location[1], location[2], location[3]);
    m_fifthValue = location[4];
    if (before < 0)
        fail(kClimateOpen);
    // Line `before` + 1 holds the column count; the lines read so far may be part of the gap.
    m_text.skipHeader(0);
    for (int i = 0; i < before; ++i)
        next();
    const int count = readInteger();
    next();
    const QList<QByteArrayView> names = ClimateLine::split(line.whole(), '\t');
    // Surplus names are tolerated, missing ones are not: the loop below reads names[i] up to count
    // - 1.
    if (count < 1 || count > names.size())
        fail(kClimateOpen);
    m_columnCount = count;
    for (int i = 0; i < count; ++i)
        assignColumn(QString::fromLatin1(names[i]).trimmed(), i);
    // ReadColumns writes by index, so the vector must have its full size before the first record.
    m_values.assign(count, 0.0);
    m_HeaderSize = before + 2;
    m_text.skipHeader(m_HeaderSize);
    checkColumns();
}

void TTAClimate::ReadColumns() {
    ClimateLine line;
    if (!m_text.nextLine(line))
        fail(kClimateRecord);
    m_fields.resize(m_columnCount);
    const int count = ClimateLine::splitFields(line.whole(), '\t', m_fields.data(), m_columnCount);
    if (count < m_columnCount)
        fail(kClimateRecord);
    for (int column = 0; column < m_columnCount; ++column) {
        const QByteArrayView field = m_fields[column];
        const char* const end = field.data() + field.size();
        // Plain decimals without blanks directly; the rest the general way.
        if (!field.isEmpty() &&
            ClimateLine::scanPlainDecimal(field.data(), end, m_values[column]) == end)
            continue;
        if (!ClimateLine::parseNumber(field, m_values[column]))
            fail(kClimateRecord);
    }
}

} // namespace kinetra
