// Writes the seed corpora of the fuzz targets with our own writers: one folder per target below
// the folder given, a few small valid inputs in each.
#include "SmallFilm.h"

#include "export/ExportProvenance.h"
#include "export/FilmExport.h"
#include "picture/FilmCanvas.h"
#include "platform/CompoundStorage.h"
#include "platform/SingleInstance.h"
#include "writers/FIDWriter.h"
#include "writers/MeasuredDataWriter.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QtEndian>

#include <zlib.h>

// Defined in climate_seed.cpp and declared by hand, because the header it needs clashes with the
// film writers' header included here.
QByteArray ClimateSeed();

using namespace kinetra;

namespace {

// Set in main before the seed functions run; seedPath builds on it.
QString g_root;

// Creates the target's folder as well, so the result can go straight to writers that take a path
// and do not pass through seed().
QString seedPath(const char* target, const char* name) {
    const QString folder = g_root + u'/' + QLatin1StringView(target);
    QDir().mkpath(folder);
    return folder + u'/' + QLatin1StringView(name);
}

void seed(const char* target, const char* name, const QByteArray& bytes) {
    QFile file(seedPath(target, name));
    if (file.open(QIODevice::WriteOnly))
        file.write(bytes);
}

// The canvas is made from a file, so the film is first written to a scratch folder, "work". The
// second settings file differs from the first in its units and in the radiation and rain display.
void settingsSeeds() {
    const QString film = seedPath("work", "wall.fid");
    WriteFIDFile(film, SmallFuzzFilm());
    const std::unique_ptr<TFilmCanvas> canvas = TFilmCanvas::CreateFromFile(film);
    canvas->Resize(640, 480);
    canvas->SaveFilmProperties(seedPath("fuzz_settings_file", "si.kfg"));
    canvas->SetSIUnits(false);
    canvas->RestoreDefaultScales();
    canvas->ShowRadiationRain = false;
    canvas->SaveFilmProperties(seedPath("fuzz_settings_file", "ip.kfg"));
    // "work" belongs to no target, so it must not stay among the corpora.
    QDir(g_root + QStringLiteral("/work")).removeRecursively();
}

void languageSeeds() {
    // The two letters f are written as \x66 because a hex escape takes in all hex digits that
    // follow: "\xB6ff" would be read as one escape too large for a char.
    const QByteArray text = "Temperature\tTemperatur\r\nunable to open File%s%s\tDatei%s%s "
                            "kann nicht ge\xC3\xB6\x66\x66net werden\r\n";
    seed("fuzz_language_file", "plain.lan", text);
    seed("fuzz_text_files", "plain.lan", text);
    const QString utf16 = QStringLiteral("\uFEFFTemperature\tTemperatur\r\n");
    // Copies the code units in the machine's byte order, with the byte order mark first, at two
    // bytes per unit. On a little-endian machine the file starts with FF FE.
    seed("fuzz_language_file", "utf16.lan",
         QByteArray(reinterpret_cast<const char*>(utf16.utf16()), 2 * utf16.size()));
    const QByteArray compressed = QFile::encodeName(seedPath("fuzz_language_file", "gzip.lan"));
    if (gzFile gz = gzopen(compressed.constData(), "wb")) {
        gzwrite(gz, text.constData(), unsigned(text.size()));
        // Closing writes out what is still buffered and the gzip trailer; before that the file is
        // not a complete stream.
        gzclose(gz);
    }
}

void otherSeeds() {
    seed("fuzz_settings_ini", "machine.ini",
         "[Software\\ORB-Software\\TAVO5]\nInstDir=/opt/kinetra/\nLanFile=/opt/German.lan\n"
         "[SOFTWARE\\ORB-Software\\TAVO4]\nReducedUnits=0\n");
    MeasuredData measured;
    measured.channels = {{0, 2.5, QStringLiteral("T surface"), 0x000000FF},
                         {3, 10, QStringLiteral("RH brick"), 0x00FF0000}};
    // Dates count in days, so the rows are an hour apart. Row 2 holds 22 and -9e9, a value far
    // outside the others of its channel (60, 61 and 63).
    for (int h = 0; h < 4; ++h)
        measured.rows.push_back({36526 + h / 24.0, {20.0 + h, h == 2 ? -9e9 : 60.0 + h}});
    WriteMeasuredData(seedPath("fuzz_measured_data", "wall.measured.csv"), measured);
    seed("fuzz_fed", "wall.fed", "//\r\nHolzkirchen\r\n\r\n255 1800\r\n65280 60\r\n");
    seed("fuzz_fid", "wall.fid", EncodeFIDFile(SmallFuzzFilm()));
    // The FEX and result-folder targets lay their input over a valid film: zeros leave it whole.
    seed("fuzz_fex", "valid", QByteArray(1, '\0'));
    seed("fuzz_dat", "valid", QByteArray(1, '\0'));
    seed("fuzz_climate", "epw", ClimateSeed());
}

// The exports' first byte picks the format for the target: 0 PNG, 1 SVG, 2 PDF.
void exportSeeds() {
    const QString film = seedPath("work", "wall.fid");
    WriteFIDFile(film, SmallFuzzFilm());
    const std::unique_ptr<TFilmCanvas> canvas = TFilmCanvas::CreateFromFile(film);
    canvas->Resize(320, 240);
    const TExportProvenance provenance = TExportProvenance::OfCanvas(*canvas, 1);
    const char* formats[] = {"png", "svg", "pdf"};
    for (int k = 0; k < 3; ++k) {
        // The format's name serves as file name and extension, as in work/png.png.
        const QString path = seedPath("work", formats[k]) + u'.' + QLatin1StringView(formats[k]);
        ExportCanvasPicture(*canvas, path, 1, &provenance);
        QFile file(path);
        // Adding a char to a byte array puts one byte in front, not a digit. k therefore has to
        // follow the order of the formats in export_record.cpp.
        if (file.open(QIODevice::ReadOnly))
            seed("fuzz_export_record", formats[k], char(k) + file.readAll());
    }
    QDir(g_root + QStringLiteral("/work")).removeRecursively();
}

void messageSeeds() {
    seed("fuzz_tcp_command", "open", "#0:/home/user/wall.fid");
    seed("fuzz_tcp_command", "close", "#1:C:\\Projekte\\wall.fid");
    QByteArray message(8, '\0');
    // These 31 characters and the closing NUL give a length field of 32, and a message of 40 bytes
    // with the 8-byte header: the command code, then the length, both little-endian.
    const QByteArray text = "\"/home/user/wall.fid\" /CaseID=4";
    qToLittleEndian<quint32>(SingleInstance::kForwardCommandLine, message.data());
    qToLittleEndian<quint32>(quint32(text.size() + 1), message.data() + 4);
    seed("fuzz_instance_message", "open", message + text + '\0');
}

// The names follow what compound_storage.cpp asks for: Version at the root, then Name and Data
// after entering Component. Renaming one here would leave the target's reads without their entry.
void storageSeeds() {
    const QString path = seedPath("fuzz_compound_storage", "project.tvo");
    const std::unique_ptr<StorageContext> storage = StorageContext::Create(path);
    storage->WriteText(QStringLiteral("Version"), QStringLiteral("5.0"));
    storage->CreateSection(QStringLiteral("Component"), false);
    storage->WriteText(QStringLiteral("Name"), QStringLiteral("Wall"));
    storage->WriteInteger(QStringLiteral("Data"), 1234567890123);
    storage->Commit();
    // Stamp 1.5, then two records of three singles.
    QByteArray result("\x05@TAVO");
    // The mark before the stamp is 6 bytes long. With the record count in front of the file, the
    // stamp starts at byte 7 of the input, which is where result_file.cpp picks it up.
    QByteArray number(8, '\0');
    qToLittleEndian<double>(1.5, number.data());
    result += number;
    // Gives the records 0, 1.25, 2.5 and 3.75, 5, 6.25.
    for (int k = 0; k < 6; ++k) {
        QByteArray single(4, '\0');
        qToLittleEndian<float>(float(k) * 1.25f, single.data());
        result += single;
    }
    // The leading 2 is the record count the target passes to Open and has to agree with the two
    // records written above.
    seed("fuzz_result_file", "two", char(2) + result);
}

} // namespace

int main(int argc, char** argv) {
    // Qt picks its platform plugin while the application object is constructed, so this has to
    // come first. The offscreen plugin lets the canvases draw without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    if (argc != 2)
        return 2;
    g_root = QString::fromLocal8Bit(argv[1]);
    settingsSeeds();
    languageSeeds();
    otherSeeds();
    exportSeeds();
    messageSeeds();
    storageSeeds();
    return 0;
}
