/*
 * Encodes a film completely in memory and then hands the bytes over for writing. FEXFileBytes puts
 * the header first, then step records of equal size, then the block from FEXParameterBlock, whose
 * offset it patches into the header once the records are in. Layers decide the element count, and
 * with it the sizes of records and of the list of centres, so they must be set before steps are
 * added and stay unchanged afterwards. WriteFEDFile produces the separate companion text.
 */
#include "writers/FEXWriter.h"
#include "writers/FileBytes.h"

#include <QFile>
#include <QStringList>
#include <QtEndian>

#include <cstdio>
#include <stdexcept>

namespace kinetra {

namespace {

// The type T sets the width of the field in the file, which is why callers spell it out instead of
// leaving it to the argument.
template <typename T> void put(QByteArray& out, T value) {
    char raw[sizeof(T)];
    qToLittleEndian(value, raw);
    out.append(raw, sizeof(T));
}

// The length counts UTF-8 bytes and not characters: "°C" is stored with length 3.
void putText(QByteArray& out, const QString& text) {
    const QByteArray utf8 = text.toUtf8();
    put<quint16>(out, quint16(utf8.size()));
    out.append(utf8);
}

} // namespace

int FEXFilm::elementCount() const {
    int n = 0;
    for (const Layer& l : layers)
        n += l.elements;
    return n;
}

// Five elements over 10 cm give 0, 2.5, 5, 7.5 and 10. The loop starts at 1, so a single element
// stays at 0 and the division by n - 1 = 0 is never reached.
std::vector<float> FEXFilm::centresOrDefault() const {
    if (!centres.empty())
        return centres;
    const int n = elementCount();
    double total = 0;
    for (const Layer& l : layers)
        total += l.thicknessCm;
    std::vector<float> result(n, 0.0f);
    for (int i = 1; i < n; ++i)
        result[i] = float(total * i / (n - 1));
    return result;
}

// The fluxes stay empty here and are written as zeros. The reference holds until the next step is
// added.
FEXFilm::Step& FEXFilm::addStep(float hours, float temperature, float water, float humidity) {
    Step step;
    step.hours = hours;
    for (int i = 0; i < elementCount(); ++i) {
        step.elements.push_back(temperature);
        step.elements.push_back(water);
        step.elements.push_back(humidity);
    }
    steps.push_back(step);
    return steps.back();
}

// The 13 scale texts and the centres are written without a count of their own. Centres given by
// hand must therefore number exactly elementCount(), the count stored further up.
QByteArray FEXParameterBlock(const FEXFilm& film) {
    QByteArray out("KFPB");
    put<quint32>(out, 1);
    putText(out, film.title);
    for (const QString& text : film.scaleTexts)
        putText(out, text);
    put<qint32>(out, film.elementCount());
    put<qint32>(out, film.ipUnits ? 1 : 0);
    put<double>(out, film.heatFluxScale);
    put<double>(out, film.moistureFluxScale);
    put<double>(out, film.startDate);
    put<qint32>(out, qint32(film.layers.size()));
    for (const FEXFilm::Layer& l : film.layers) {
        putText(out, l.name);
        put<double>(out, l.thicknessCm);
        put<qint32>(out, l.elements);
        put<double>(out, l.bulkDensity);
        put<qint32>(out, qint32(l.color));
    }
    for (float c : film.centresOrDefault())
        put<float>(out, c);
    return out;
}

QByteArray FEXFileBytes(const FEXFilm& film) {
    const int n = film.elementCount();
    const int interfaces = int(film.layers.size()) + 1;
    QByteArray out;
    // A short identification, then header bytes no reader looks at.
    out.append(char(4));
    out.append("@ORB");
    out.append(QByteArray(21, '\0'));
    put<qint32>(out, 0); // parameter offset, patched below
    for (const FEXFilm::Step& s : film.steps) {
        for (float v : {s.hours, s.radiation1, s.rain1, s.airTemperature1, s.airTemperature2,
                        s.humidity1, s.humidity2})
            put<float>(out, v);
        // Missing values become zero and surplus ones are dropped, so that each record has 7 + 3n
        // + 2(L + 1) floats. One layer of one element makes 14 floats, or 56 bytes.
        for (int i = 0; i < 3 * n; ++i)
            put<float>(out, i < int(s.elements.size()) ? s.elements[i] : 0.0f);
        for (int k = 0; k < 2 * interfaces; ++k)
            put<float>(out, k < int(s.fluxes.size()) ? s.fluxes[k] : 0.0f);
    }
    // The placeholder sits at 1 + 4 + 21 = 26. At this moment the array ends where the block will
    // begin, so this must run before the block is appended: 30 header bytes and one 56-byte record
    // give 86.
    qToLittleEndian<qint32>(qint32(out.size()), out.data() + 26);
    out.append(FEXParameterBlock(film));
    return out;
}

void WriteFEXFilm(const QString& path, const FEXFilm& film) {
    WriteBytes(path, FEXFileBytes(film));
}

// The new file lies in the same directory, which keeps the rename within one file system. If
// writing it throws, the old film has not been touched.
void RewriteFEXFilm(const QString& path, const FEXFilm& film) {
    const QString next = path + QStringLiteral(".new");
    WriteFEXFilm(next, film);
    // rename(2) replaces the old file in one step; QFile::rename refuses an existing target.
    if (std::rename(QFile::encodeName(next).constData(), QFile::encodeName(path).constData()) != 0)
        throw std::runtime_error(QStringLiteral("cannot replace %1").arg(path).toStdString());
}

// The three fixed lines put the first layer on the fourth line. The last line gets a line end too.
void WriteFEDFile(const QString& path, const QString& location, const QStringList& layerLines) {
    QStringList lines = {QStringLiteral("// layer colours and bulk densities"), location,
                         QStringLiteral("colour density")};
    lines += layerLines;
    WriteBytes(path, (lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toLatin1());
}

} // namespace kinetra
