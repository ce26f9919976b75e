/*
 * Runs the built command line on small films written into a temporary folder and checks that an
 * exported picture can be made again from the provenance it carries. The tests first export with
 * `render`, `mean` or `map`, then read the record back or give the picture to `redo`, and compare
 * bytes, pixels or record entries. The record ties a picture to its film by path, size and
 * SHA-256, so several tests change or move the film between the two runs. Exit code 2 is expected
 * for wrong arguments, and 1 where a changed result folder stops the work.
 */
#include "CliRun.h"
#include "export/ExportProvenance.h"
#include "export/FilmExport.h"
#include "film/DATFile.h"
#include "writers/DATFolderBuilder.h"
#include "writers/FIDWriter.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace kinetra;

namespace {

// Writes the same film on each call: two layers and four steps, 0 to 3, whose first value rises
// from 10 to 13, so that neighbouring steps differ. The caller's folder must outlive the returned
// path.
QString writeWall(const QTemporaryDir& dir) {
    FIDFilm film;
    film.Title = QStringLiteral("Wall");
    film.SetLayers({{QStringLiteral("Brick"), 24, 24, 1800, 0x003050C0},
                    {QStringLiteral("Insulation"), 10, 10, 60, 0x0060F0F0}});
    for (int s = 0; s < 4; ++s)
        film.AddStep(s, 10.0f + s, 20, 60);
    film.TotalHours = 3;
    // This is 366 days before 36892, the day the tests below know as 2001-01-01, so pictures are
    // dated one leap year after the start stored here.
    film.StartDate = 36526;
    const QString path = dir.filePath(QStringLiteral("wall.fid"));
    WriteFIDFile(path, film);
    return path;
}

// A failed open marks the test as failed but does not stop it, since ASSERT macros need a function
// returning void. The caller then goes on with an empty array.
QByteArray bytesOf(const QString& path) {
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
    return file.readAll();
}

} // namespace

// One step is exported in three formats, and the records are compared with values worked out from
// the film file itself.
TEST(RenderCommand, VectorAndDoubleDensityPicturesCarryTheirProvenance) {
    QTemporaryDir dir;
    const QString film = writeWall(dir);
    const QString svg = dir.filePath(QStringLiteral("w.svg"));
    const QString pdf = dir.filePath(QStringLiteral("w.pdf"));
    const QString png = dir.filePath(QStringLiteral("w.png"));
    for (const QStringList& words :
         {QStringList{QStringLiteral("-o"), svg}, QStringList{QStringLiteral("-o"), pdf},
          QStringList{QStringLiteral("--scale"), QStringLiteral("2"), QStringLiteral("-o"), png}}) {
        // The words of each format are appended to the common ones, so the three runs differ only
        // in output and scale.
        const CliRun run = RunKinetraCli(QStringList{QStringLiteral("render"), film,
                                                     QStringLiteral("--step"), QStringLiteral("2")}
                                         << words);
        ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    }
    // The axis title has to stand in the SVG as readable text; drawn as outlines it would not be
    // found.
    EXPECT_TRUE(bytesOf(svg).contains("Cross Section [cm]"));
    EXPECT_TRUE(bytesOf(pdf).startsWith("%PDF-"));
    // Scale 2 doubles both sides: 857 x 600 becomes 1714 x 1200 pixels.
    EXPECT_EQ(QImage(png).size(), QSize(2 * 857, 2 * 600));

    qint64 size = 0;
    // Fills `size` with the film's length as well, so checksum and size come from the same call.
    const QString sha = FileSha256(film, size);
    for (const QString& path : {svg, pdf, png}) {
        SCOPED_TRACE(path.toStdString());
        const TExportProvenance p = ReadExportProvenance(path);
        EXPECT_EQ(p.Film, QFileInfo(film).absoluteFilePath());
        EXPECT_EQ(p.FilmSha256, sha);
        EXPECT_EQ(p.FilmSize, size);
        EXPECT_EQ(p.Date, 36892 + 2.0 / 24); // step 2 of 2001-01-01, as shown
        // The size is recorded before scaling, so the PNG of 1714 x 1200 pixels says 857 x 600
        // too, and the factor stands apart in Scale.
        EXPECT_EQ(p.Size, QSize(857, 600));
        EXPECT_EQ(p.Scale, path == png ? 2 : 1);
    }

    // A scale of 5 is refused as a wrong argument, hence 2 and not the 1 of a file that cannot be
    // used.
    const CliRun bad = RunKinetraCli({QStringLiteral("render"), film, QStringLiteral("--scale"),
                                      QStringLiteral("5"), QStringLiteral("-o"), png});
    EXPECT_EQ(bad.exitCode, 2);
}

TEST(RedoCommand, MakesTheSameBytesAgainFromPicturesAndMeans) {
    QTemporaryDir dir;
    const QString film = writeWall(dir);
    const QString step = dir.filePath(QStringLiteral("step.png"));
    const QString mean = dir.filePath(QStringLiteral("mean.png"));
    // Units, size and scale are given explicitly, so redo can only match the bytes if it takes
    // them from the record instead of falling back on defaults.
    ASSERT_EQ(RunKinetraCli({QStringLiteral("render"), film, QStringLiteral("--step"),
                             QStringLiteral("1"), QStringLiteral("--ip"), QStringLiteral("--size"),
                             QStringLiteral("500x400"), QStringLiteral("--scale"),
                             QStringLiteral("2"), QStringLiteral("-o"), step})
                  .exitCode,
              0);
    // The period runs from step 1 to step 2 of the hourly film.
    ASSERT_EQ(RunKinetraCli({QStringLiteral("mean"), film, QStringLiteral("--from"),
                             QStringLiteral("2001-01-01T01:00"), QStringLiteral("--to"),
                             QStringLiteral("2001-01-01T02:00"), QStringLiteral("-o"), mean})
                  .exitCode,
              0);
    for (const QString& original : {step, mean}) {
        SCOPED_TRACE(original.toStdString());
        // Read before any redo, because the second run below writes over the original.
        const QByteArray before = bytesOf(original);
        const QString copy = dir.filePath(QStringLiteral("copy.png"));
        const CliRun run =
            RunKinetraCli({QStringLiteral("redo"), original, QStringLiteral("-o"), copy});
        ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
        // Comparing whole files covers the embedded record as well as the pixels, so a copy must
        // carry the same provenance as its original.
        EXPECT_EQ(bytesOf(copy), before);
        // In place, the export is the same file again.
        ASSERT_EQ(RunKinetraCli({QStringLiteral("redo"), original}).exitCode, 0);
        EXPECT_EQ(bytesOf(original), before);
    }

    // A vector picture is made again from its provenance too.
    const QString svg = dir.filePath(QStringLiteral("step.svg"));
    // The output name alone asks for another format. The source is the step picture that was just
    // redone in place, so this also shows that its record survived.
    const CliRun asSvg = RunKinetraCli({QStringLiteral("redo"), step, QStringLiteral("-o"), svg});
    ASSERT_EQ(asSvg.exitCode, 0) << asSvg.err.toStdString();
    // The recorded size stays 500 x 400 although the PNG, at scale 2, has 1000 x 800 pixels.
    EXPECT_EQ(ReadExportProvenance(svg).Size, QSize(500, 400));
}

// Maps have settings of their own, so the record is first checked field by field and then used to
// make the map again in three formats.
TEST(RedoCommand, MakesTheSameMapAgainFromItsProvenance) {
    QTemporaryDir dir;
    const QString film = writeWall(dir);
    const QString png = dir.filePath(QStringLiteral("map.png"));
    const CliRun made = RunKinetraCli(
        {QStringLiteral("map"), film, QStringLiteral("--quantity"), QStringLiteral("temperature"),
         QStringLiteral("--from"), QStringLiteral("2001-01-01T01:00"), QStringLiteral("--to"),
         QStringLiteral("2001-01-01T03:00"), QStringLiteral("--size"), QStringLiteral("400x300"),
         QStringLiteral("--contours"), QStringLiteral("53.5,54"), QStringLiteral("--ip"),
         QStringLiteral("-o"), png});
    ASSERT_EQ(made.exitCode, 0) << made.err.toStdString();
    const TExportProvenance p = ReadExportProvenance(png);
    EXPECT_EQ(p.Kind, QStringLiteral("map"));
    EXPECT_EQ(p.Film, QFileInfo(film).absoluteFilePath());
    // Times are in days, so the tolerance of 1e-9 is about 0.09 milliseconds: room for rounding in
    // the conversion, but far less than a step of one hour.
    EXPECT_NEAR(p.PeriodStart, 36892 + 1.0 / 24, 1e-9);
    // For a map, Date holds the end of the period and PeriodStart its beginning.
    EXPECT_NEAR(p.Date, 36892 + 3.0 / 24, 1e-9);
    EXPECT_EQ(p.Size, QSize(400, 300));
    EXPECT_EQ(p.Map.Quantity, TMapQuantity::Temperature);
    // Both levels are exact in binary, so the parsed numbers can be compared without a tolerance.
    EXPECT_EQ(p.Map.Contours, (std::vector<double>{53.5, 54}));
    // --ip is recorded as the SI flag being off.
    EXPECT_FALSE(p.Map.SIUnits);

    const QByteArray before = bytesOf(png);
    const QString copy = dir.filePath(QStringLiteral("copy.png"));
    const CliRun run = RunKinetraCli({QStringLiteral("redo"), png, QStringLiteral("-o"), copy});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_EQ(bytesOf(copy), before);
    // As lines and texts, carrying the same provenance.
    for (const QString& name : {QStringLiteral("map.svg"), QStringLiteral("map.pdf")}) {
        const QString path = dir.filePath(name);
        const CliRun vector =
            RunKinetraCli({QStringLiteral("redo"), png, QStringLiteral("-o"), path});
        ASSERT_EQ(vector.exitCode, 0) << vector.err.toStdString();
        // The whole record is compared, so nothing in it may depend on the format or name of the
        // file it is written to.
        EXPECT_EQ(ReadExportProvenance(path).ToEntries(), p.ToEntries()) << name.toStdString();
    }
}

TEST(RedoCommand, AChangedFilmStopsItAndErrorsNameTheExport) {
    QTemporaryDir dir;
    const QString film = writeWall(dir);
    const QString png = dir.filePath(QStringLiteral("w.png"));
    ASSERT_EQ(RunKinetraCli({QStringLiteral("render"), film, QStringLiteral("-o"), png}).exitCode,
              0);
    // Kept to show further down that a refused redo leaves the export as it was.
    const QByteArray before = bytesOf(png);
    const QString plain = dir.filePath(QStringLiteral("plain.png"));
    // Exported without a provenance, this is a sound PNG that redo has nothing to work from.
    ExportPicture(QImage(png), plain);
    {
        // The inner block closes the file, and so flushes the byte, before the command reads the
        // film.
        QFile file(film);
        ASSERT_TRUE(file.open(QIODevice::Append));
        file.write("x");
    }
    const QString copy = dir.filePath(QStringLiteral("copy.png"));
    const CliRun changed = RunKinetraCli({QStringLiteral("redo"), png, QStringLiteral("-o"), copy});
    // The film is what changed, but the error names the export, the file the command was given.
    ExpectOneLineError(changed, png);
    EXPECT_TRUE(changed.err.contains(QStringLiteral("SHA-256"))) << changed.err.toStdString();
    // The checksum is compared before anything is written, so no copy appears.
    EXPECT_FALSE(QFileInfo::exists(copy));
    EXPECT_EQ(bytesOf(png), before);

    ExpectOneLineError(RunKinetraCli({QStringLiteral("redo"), plain}), plain);
    const QString missing = dir.filePath(QStringLiteral("missing.png"));
    ExpectOneLineError(RunKinetraCli({QStringLiteral("redo"), missing}), missing);
    EXPECT_EQ(RunKinetraCli({QStringLiteral("redo")}).exitCode, 2);
    // The film is still the changed one, which would give 1. Getting 2 shows that the output
    // format is refused before the film is checked.
    EXPECT_EQ(RunKinetraCli({QStringLiteral("redo"), png, QStringLiteral("-o"),
                             dir.filePath(QStringLiteral("x.bmp"))})
                  .exitCode,
              2);
}

// A result folder's picture records the folder's tables, which redo checks and reads again. #38
TEST(RedoCommand, ResultFolderPicturesRecordTheirTables) {
    // A result folder is many files but counts as one film, so its size and checksum have to cover
    // the tables together.
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("roof"));
    const QString opener = DATFolderBuilder(DATFolder::Small()).Write(folder);
    const QString png = dir.filePath(QStringLiteral("roof.png"));
    const CliRun made = RunKinetraCli({QStringLiteral("render"), opener, QStringLiteral("--step"),
                                       QStringLiteral("1"), QStringLiteral("-o"), png});
    ASSERT_EQ(made.exitCode, 0) << made.err.toStdString();

    // The checksum of the nine tables read one after the other, the temperature table first.
    QCryptographicHash hash(QCryptographicHash::Sha256);
    qint64 size = 0;
    for (QStringView name : {kDATTemperatureFile, kDATConstructionFile, kDATMaterialsFile,
                             kDATHumidityFile, kDATMoistureFile, kDATCondensateFile,
                             kDATHeatFluxFile, kDATExteriorClimateFile, kDATInteriorClimateFile}) {
        const QByteArray bytes = bytesOf(folder + u'/' + name.toString());
        hash.addData(bytes);
        size += bytes.size();
    }
    const TExportProvenance p = ReadExportProvenance(png);
    // The folder is recorded by the path of its temperature table, not by that of the folder.
    EXPECT_EQ(p.Film, QFileInfo(folder + u'/' + kDATTemperatureFile.toString()).absoluteFilePath());
    EXPECT_EQ(p.FilmSha256, QString::fromLatin1(hash.result().toHex()));
    // The size is the sum over the nine tables, matching the bytes that went into the checksum.
    EXPECT_EQ(p.FilmSize, size);

    // The settings carry the scales exactly: the same picture again. #29
    const QString copy = dir.filePath(QStringLiteral("copy.png"));
    const CliRun again = RunKinetraCli({QStringLiteral("redo"), png, QStringLiteral("-o"), copy});
    ASSERT_EQ(again.exitCode, 0) << again.err.toStdString();
    // Compared inside EXPECT_TRUE so that a difference does not print two whole pictures.
    EXPECT_TRUE(bytesOf(copy) == bytesOf(png));

    // Any table changed, not only the one that opens the folder, stops it.
    {
        // The last table in the checksum's order is changed, and only by a line break, so a check
        // that stopped early or looked at the opening table alone would miss it.
        QFile file(folder + u'/' + kDATInteriorClimateFile.toString());
        ASSERT_TRUE(file.open(QIODevice::Append));
        file.write("\r\n");
    }
    const CliRun changed = RunKinetraCli({QStringLiteral("redo"), png, QStringLiteral("-o"), copy});
    EXPECT_EQ(changed.exitCode, 1);
    EXPECT_TRUE(changed.err.contains(QStringLiteral("SHA-256"))) << changed.err.toStdString();
}

// A film that has moved is named on the command line; its checksum must still match. #29
TEST(RedoCommand, AMovedFilmIsNamedWithFilm) {
    QTemporaryDir dir;
    const QString film = writeWall(dir);
    const QString folder = dir.filePath(QStringLiteral("roof"));
    const QString opener = DATFolderBuilder(DATFolder::Small()).Write(folder);
    struct Case {
        QString film;
        QString moved; // where it goes
        QString named; // what --film names
    };
    // The folder case names the humidity table instead of the temperature table that opened it, so
    // any table given here must lead to its folder. The blank in "moved roof" also tests a path
    // with a space.
    const Case cases[] = {
        {film, dir.filePath(QStringLiteral("moved.fid")),
         dir.filePath(QStringLiteral("moved.fid"))},
        {opener, dir.filePath(QStringLiteral("moved roof")),
         dir.filePath(QStringLiteral("moved roof/")) + kDATHumidityFile.toString()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.film.toStdString());
        const QString png = dir.filePath(QStringLiteral("picture.png"));
        ASSERT_EQ(RunKinetraCli({QStringLiteral("render"), c.film, QStringLiteral("--step"),
                                 QStringLiteral("1"), QStringLiteral("-o"), png})
                      .exitCode,
                  0);
        // A single film is moved by itself, but a result folder moves as a whole, so what is
        // renamed is the folder and not the opener inside it.
        const QString from = c.film == film ? film : folder;
        ASSERT_TRUE(QDir().rename(from, c.moved));
        // With the recorded path gone, the error names the export and has to point the user to
        // --film.
        const CliRun lost = RunKinetraCli({QStringLiteral("redo"), png});
        ExpectOneLineError(lost, png);
        EXPECT_TRUE(lost.err.contains(QStringLiteral("--film"))) << lost.err.toStdString();

        const QString copy = dir.filePath(QStringLiteral("copy.png"));
        const CliRun found = RunKinetraCli({QStringLiteral("redo"), png, QStringLiteral("--film"),
                                            c.named, QStringLiteral("-o"), copy});
        ASSERT_EQ(found.exitCode, 0) << found.err.toStdString();
        // Pixels are compared and not bytes, because the copy records the film's new place and so
        // its file differs.
        EXPECT_EQ(QImage(copy), QImage(png));
        const TExportProvenance p = ReadExportProvenance(copy);
        EXPECT_EQ(p.FilmSha256, ReadExportProvenance(png).FilmSha256);
        // Only the start can be compared for both cases: the film's own path for wall.fid, but a
        // table inside the moved folder for the roof.
        EXPECT_TRUE(p.Film.startsWith(QFileInfo(c.moved).absoluteFilePath()))
            << p.Film.toStdString();
        // Moved back because the render after the loop needs wall.fid in its old place.
        ASSERT_TRUE(QDir().rename(c.moved, from));
    }
    // Another film with the same name does not pass for it.
    const QString png = dir.filePath(QStringLiteral("w.png"));
    ASSERT_EQ(RunKinetraCli({QStringLiteral("render"), film, QStringLiteral("-o"), png}).exitCode,
              0);
    const QString other = dir.filePath(QStringLiteral("other.fid"));
    ASSERT_TRUE(QFile::copy(film, other));
    {
        // One byte more is enough to give the copy another checksum and another size.
        QFile file(other);
        ASSERT_TRUE(file.open(QIODevice::Append));
        file.write("x");
    }
    const CliRun changed =
        RunKinetraCli({QStringLiteral("redo"), png, QStringLiteral("--film"), other});
    // The file named with --film could be read but does not match, so the error names the export
    // whose record it fails.
    ExpectOneLineError(changed, png);
    EXPECT_TRUE(changed.err.contains(QStringLiteral("SHA-256"))) << changed.err.toStdString();
}

// The export and its film are read as every reader reads: what never ends is refused at once,
// and a damaged picture is one line. #29
TEST(RedoCommand, ExportsAndFilmsThatNeverEndAreRefusedAtOnce) {
    // Each special file is tried in both roles, first as the export to redo and then as the film
    // named with --film.
    QTemporaryDir dir;
    const QString film = writeWall(dir);
    const QString png = dir.filePath(QStringLiteral("w.png"));
    ASSERT_EQ(RunKinetraCli({QStringLiteral("render"), film, QStringLiteral("-o"), png}).exitCode,
              0);
    const QString fifo = dir.filePath(QStringLiteral("fifo.png"));
    MakeFifo(fifo);
    const QString zeroPng = dir.filePath(QStringLiteral("zero.png"));
    const QString zeroSvg = dir.filePath(QStringLiteral("zero.svg"));
    const QString zeroPdf = dir.filePath(QStringLiteral("zero.pdf"));
    // One link for each export format, since the suffix is what tells them apart: the bytes behind
    // them are the same endless zeros.
    for (const QString& link : {zeroPng, zeroSvg, zeroPdf})
        ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), link));
    const QByteArray bytes = bytesOf(png);
    // A PNG begins with 8 signature bytes and a 25-byte header chunk, 33 in all, so 40 bytes keep
    // the image size but break off 7 bytes later.
    const QString cut = dir.filePath(QStringLiteral("cut.png"));
    {
        QFile file(cut);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes.left(40)); // inside the first chunk
    }
    for (const QString& export_ : {fifo, zeroPng, zeroSvg, zeroPdf, cut}) {
        SCOPED_TRACE(export_.toStdString());
        ExpectOneLineError(RunKinetraCli({QStringLiteral("redo"), export_}), export_);
    }
    const QString fifoFilm = dir.filePath(QStringLiteral("fifo.fid"));
    MakeFifo(fifoFilm);
    const QString zeroFilm = dir.filePath(QStringLiteral("zero.fid"));
    ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), zeroFilm));
    // The export is intact here, so redo gets as far as opening the film, and the error must name
    // that film and not the picture.
    for (const QString& named : {fifoFilm, zeroFilm}) {
        SCOPED_TRACE(named.toStdString());
        const CliRun run =
            RunKinetraCli({QStringLiteral("redo"), png, QStringLiteral("--film"), named,
                           QStringLiteral("-o"), dir.filePath(QStringLiteral("x.png"))});
        ExpectOneLineError(run, named);
    }
}
