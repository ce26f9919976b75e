/*
 * Holds a result folder as lists of text lines, one entry of m_files per file, and writes them out
 * on request. The constructor formats the DATFolder into those lines; the editing methods then
 * change them in memory and return the builder, so that calls can be chained. Nothing reaches the
 * disk before Write, which can be called repeatedly. StepLines is the one place where a step
 * becomes text, shared by the constructor and by callers that append steps themselves.
 */
#include "writers/DATFolderBuilder.h"

#include "film/DATFile.h"
#include "film/DATResFile.h"

#include <QDir>
#include <QFile>

#include <stdexcept>

namespace kinetra {

namespace {

// Ten significant digits without trailing zeros: 20.0 becomes "20" and 20.1 stays "20.1", although
// its binary value is not exact.
QString num(double value) {
    return QString::number(value, 'g', 10);
}

QString joined(const QStringList& fields, QChar separator) {
    return fields.join(separator);
}

// The hour leads the line, so column i of the data is field i + 1.
QStringList values(double hours, const std::vector<double>& columns) {
    QStringList fields{num(hours)};
    for (double v : columns)
        fields << num(v);
    return fields;
}

// Windows-1252, as the calculation writes its tables; '?' for what it cannot hold.
QByteArray singleByte(const QString& text) {
    QByteArray bytes;
    bytes.reserve(text.size());
    for (QChar c : text) {
        char byte = '?';
        // In these two ranges the Windows-1252 byte equals the Unicode number, so the cast is
        // enough.
        if (c.unicode() < 0x80 || (c.unicode() >= 0xA0 && c.unicode() < 0x100)) {
            byte = char(c.unicode());
        } else {
            // The bytes 0x80 to 0x9F stand for characters scattered over Unicode. They are found
            // by decoding each one with TDATResFile::Text and comparing, which keeps this table in
            // step with that decoder without a second copy. With no match the '?' stays.
            for (int b = 0x80; b < 0xA0; ++b) {
                const char candidate = char(b);
                if (TDATResFile::Text(std::string_view(&candidate, 1)) == QString(c))
                    byte = candidate;
            }
        }
        bytes.append(byte);
    }
    return bytes;
}

} // namespace

// The vectors are sized from `layers`, so the layers must be in place first: three layers give 9
// element values and 4 condensate values. The returned reference points into `steps` and is lost
// when a later step makes the vector grow.
DATStep& DATFolder::AddStep(double hours, double temperature, double humidity, double moisture) {
    const auto n = std::size_t(ElementCount());
    DATStep step;
    step.hours = hours;
    step.temperature.assign(n, temperature);
    step.humidity.assign(n, humidity);
    step.moisture.assign(n, moisture);
    step.condensate.assign(std::size_t(LayerCount()) + 1, 0.0);
    steps.push_back(step);
    return steps.back();
}

// The layers are filled before the first AddStep because that call takes its sizes from them. With
// h = 2 there are 3 layers, and step 1 has 21.2 as the temperature of element 2.
DATFolder DATFolder::Small(int h, int steps) {
    DATFolder folder;
    const int layers = 2 * h - 1;
    for (int k = 0; k < layers; ++k)
        folder.layers.push_back({QStringLiteral("Material %1").arg(k + 1), 0.01 * (k + 1),
                                 1000.0 + 100 * k, std::uint32_t(0x00102030 + k)});
    for (int s = 0; s < steps; ++s) {
        // The zeros for temperature and humidity are placeholders overwritten just below; the
        // moisture stays uniform over the elements.
        DATStep& step = folder.AddStep(s, 0, 0, (s + 1) / 100.0);
        for (int i = 0; i < folder.ElementCount(); ++i) {
            step.temperature[std::size_t(i)] = 20 + s + i / 10.0;
            step.humidity[std::size_t(i)] = 0.5 + i / 100.0;
        }
        // The bound is inclusive because there is one interface more than layers.
        for (int k = 0; k <= layers; ++k)
            step.condensate[std::size_t(k)] = k + s / 2.0;
        step.heatFlux1 = 10 + s;
        step.heatFlux2 = -5 - s;
        folder.exterior.push_back({-5.0 + s, 0.8, 100.0 + s, 300.0 + s});
        folder.interior.push_back({20 + s / 10.0, 0.5, 0, 0});
    }
    return folder;
}

DATFolderBuilder::DATFolderBuilder(const DATFolder& folder) {
    const int layers = folder.LayerCount();
    // Undoes layers = 2h - 1: 3 layers give 2 pairs, 5 give 3.
    const int h = (layers + 1) / 2;
    const int lines = int(folder.steps.size());

    QStringList construction{
        QStringLiteral("Title: ") + folder.title,
        QStringLiteral("Location: ") + folder.location,
        QStringLiteral("Program: membrane calculation"),
        QStringLiteral("Output: hourly"),
        QStringLiteral("Start hour: %1").arg(folder.startHour),
        QStringLiteral("End hour: %1")
            .arg(folder.endHour >= 0 ? folder.endHour : folder.startHour + lines - 1),
        QStringLiteral("Layer pairs: %1").arg(h),
    };
    for (int k = 0; k < layers; ++k)
        construction << QStringLiteral("Thickness %1 [m]: %2")
                            .arg(k + 1)
                            .arg(num(folder.layers[std::size_t(k)].thicknessM));
    construction << QStringLiteral("Year: %1").arg(folder.year);
    m_files[kDATConstructionFile.toString()] = {construction, u':', {}};

    QStringList materials;
    // Without materials the file is still written, with no lines in it; Omit is the way to leave
    // it out altogether.
    if (folder.withMaterials) {
        for (int k = 0; k < layers; ++k) {
            const DATLayer& l = folder.layers[std::size_t(k)];
            materials << joined(
                {QString::number(k + 1), l.name, num(l.bulkDensity), QString::number(l.color)},
                u'\t');
        }
    }
    m_files[kDATMaterialsFile.toString()] = {materials, u'\t', {}};

    // The entries are made before any step is added, so a folder without steps still gets its five
    // tables, empty, and each has its separator set.
    for (QStringView table : {kDATTemperatureFile, kDATHumidityFile, kDATMoistureFile,
                              kDATCondensateFile, kDATHeatFluxFile})
        m_files[table.toString()] = {{}, u' ', {}};
    for (const DATStep& s : folder.steps)
        for (const auto& [table, line] : StepLines(s))
            m_files[table.toString()].lines << line;

    // Because of the two header lines, climate hour i is line i + 2. The first column is the index
    // i and not a time taken from the steps.
    QStringList exterior{QStringLiteral("Exterior climate"),
                         QStringLiteral("Hour Temperature RelHum Radiation LongWave")};
    for (std::size_t i = 0; i < folder.exterior.size(); ++i) {
        const DATClimateHour& c = folder.exterior[i];
        exterior << joined(values(double(i), {c.temperature, c.humidity, c.radiation, c.longWave}),
                           u' ');
    }
    QStringList interior{QStringLiteral("Interior climate"),
                         QStringLiteral("Hour Temperature RelHum")};
    for (std::size_t i = 0; i < folder.interior.size(); ++i) {
        const DATClimateHour& c = folder.interior[i];
        interior << joined(values(double(i), {c.temperature, c.humidity}), u' ');
    }
    m_files[kDATExteriorClimateFile.toString()] = {exterior, u' ', {}};
    m_files[kDATInteriorClimateFile.toString()] = {interior, u' ', {}};
}

// The temperature table comes first, and callers that append in this order write it before the
// others. In the heat flux table four zero columns precede the two fluxes, which makes them fields
// 5 and 6: hour 1 with fluxes 11 and -6 reads "1 0 0 0 0 11 -6".
std::vector<std::pair<QStringView, QString>> DATFolderBuilder::StepLines(const DATStep& s) {
    return {
        {kDATTemperatureFile, joined(values(s.hours, s.temperature), u' ')},
        {kDATHumidityFile, joined(values(s.hours, s.humidity), u' ')},
        {kDATMoistureFile, joined(values(s.hours, s.moisture), u' ')},
        {kDATCondensateFile, joined(values(s.hours, s.condensate), u' ')},
        {kDATHeatFluxFile, joined(values(s.hours, {0, 0, 0, 0, s.heatFlux1, s.heatFlux2}), u' ')},
    };
}

// Looks the name up with find, since operator[] would quietly add an entry for a mistyped name and
// Write would then create that file.
DATFolderBuilder::File& DATFolderBuilder::file(QStringView name) {
    const auto it = m_files.find(name.toString());
    if (it == m_files.end())
        throw std::invalid_argument("not a file of a result folder");
    return it->second;
}

// Shares the lookup of the other overload, which changes nothing in m_files itself.
const DATFolderBuilder::File& DATFolderBuilder::file(QStringView name) const {
    return const_cast<DATFolderBuilder*>(this)->file(name);
}

// The line must exist, but missing fields are filled with empty ones up to `field`. The split is
// at the bare separator, so a construction value includes its leading blank: setting field 1 of
// "Year: 2001" to "2002" gives "Year:2002".
DATFolderBuilder& DATFolderBuilder::SetField(QStringView name, int line, int field,
                                             const QString& text) {
    File& f = file(name);
    QStringList fields = f.lines[line].split(f.separator);
    while (fields.size() <= field)
        fields << QString();
    fields[field] = text;
    f.lines[line] = fields.join(f.separator);
    return *this;
}

DATFolderBuilder& DATFolderBuilder::SetLine(QStringView name, int line, const QString& text) {
    file(name).lines[line] = text;
    return *this;
}

// Later lines move up by one, so further edits in the same chain must use the new numbers.
DATFolderBuilder& DATFolderBuilder::RemoveLine(QStringView name, int line) {
    file(name).lines.removeAt(line);
    return *this;
}

DATFolderBuilder& DATFolderBuilder::AppendLine(QStringView name, const QString& text) {
    file(name).lines << text;
    return *this;
}

// A count beyond the end keeps all lines, and 0 leaves an empty file.
DATFolderBuilder& DATFolderBuilder::KeepLines(QStringView name, int count) {
    File& f = file(name);
    f.lines = f.lines.mid(0, count);
    return *this;
}

DATFolderBuilder& DATFolderBuilder::Omit(QStringView name) {
    file(name).omitted = true;
    return *this;
}

// The entry keeps its key, so later edits still go by the reader's name.
DATFolderBuilder& DATFolderBuilder::WriteAs(QStringView name, const QString& nameOnDisk) {
    file(name).nameOnDisk = nameOnDisk;
    return *this;
}

DATFolderBuilder& DATFolderBuilder::SetLineEnd(const QString& lineEnd) {
    m_lineEnd = lineEnd;
    return *this;
}

QStringList DATFolderBuilder::Lines(QStringView name) const {
    return file(name).lines;
}

// Files are written in the order of their names in the map. A failure returns at once and leaves
// those already written in place.
QString DATFolderBuilder::Write(const QString& dir) const {
    if (!QDir().mkpath(dir))
        return {};
    QString opened;
    for (const auto& [name, f] : m_files) {
        const QString path = QDir(dir).filePath(f.nameOnDisk.isEmpty() ? name : f.nameOnDisk);
        if (name == kDATTemperatureFile)
            opened = path;
        // Removing the file clears away a copy left by an earlier Write into the same folder;
        // merely skipping it would let the old one be read.
        if (f.omitted) {
            QFile::remove(path);
            continue;
        }
        QFile out(path);
        if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return {};
        QByteArray bytes;
        for (const QString& line : f.lines)
            bytes += singleByte(line + m_lineEnd);
        // The file is not opened in text mode, so m_lineEnd reaches the disk unchanged on every
        // platform.
        if (out.write(bytes) != bytes.size())
            return {};
    }
    return opened;
}

} // namespace kinetra
