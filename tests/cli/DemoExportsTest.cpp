// Every export command on every kind of film the demo writes, and redo of each picture byte for
// byte. #29
#include "CliRun.h"
#include "QtPrinters.h"

#include "common/FilmCalendar.h"
#include "demo/DemoFilms.h"
#include "export/ExportProvenance.h"
#include "export/FilmExport.h"
#include "film/FilmParameterLibrary.h"
#include "picture/FilmCanvas.h"
#include "picture/FilmGraph.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace kinetra;

namespace {

// An unreadable file gives the same empty array as an empty one, and two such reads would compare
// equal; expectRedoneAlike() therefore checks first that its picture has bytes.
QByteArray bytesOf(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QString dateText(double date) {
    // Half a second is added because the text drops the seconds: a serial a hair below 06:00 would
    // otherwise print as 05:59.
    const DateParts p = DecodeDate(date + 0.5 / 86400);
    return QStringLiteral("%1-%2-%3T%4:%5")
        .arg(p.year, 4, 10, QLatin1Char('0'))
        .arg(p.month, 2, 10, QLatin1Char('0'))
        .arg(p.day, 2, 10, QLatin1Char('0'))
        .arg(p.hour, 2, 10, QLatin1Char('0'))
        .arg(p.minute, 2, 10, QLatin1Char('0'));
}

// The demo's films, and a FID film in a ".tmp" export (the demo's own export holds a FEX film).
class DemoExports : public ::testing::TestWithParam<QString> {
protected:
    // Runs once for all six parameters, so the demo's films are written a single time and shared.
    // Tests must only read them and write to their own m_out instead.
    static void SetUpTestSuite() {
        s_dir = new QTemporaryDir;
        WriteDemoFilms(s_dir->path());
        QFile::copy(s_dir->filePath(QStringLiteral("Demo Convergence.fid")),
                    s_dir->filePath(QStringLiteral("Convergence copy.tmp")));
        // The FEX films open through the film-parameter library, found beside the program.
        ASSERT_TRUE(LoadFilmParameterLibrary(QString(), QStringLiteral(KINETRA_PLUGIN_DIR)));
    }
    static void TearDownTestSuite() {
        delete s_dir;
        s_dir = nullptr;
    }

    // The parameter is a path relative to the shared folder and may go through a subfolder, as in
    // Demo Membrane Roof/Pointte1.dat.
    QString film() const { return s_dir->filePath(GetParam()); }
    QString output(const QString& name) const { return m_out.filePath(name); }

    // Makes `export_` again and expects the very same bytes.
    static void expectRedoneAlike(const QString& export_) {
        SCOPED_TRACE(export_.toStdString());
        const QByteArray before = bytesOf(export_);
        ASSERT_FALSE(before.isEmpty());
        // render.png becomes render.png.again.png: the suffix is repeated at the end, so the new
        // file has the same kind of name as the first.
        const QString again = export_ + QStringLiteral(".again.") + QFileInfo(export_).suffix();
        const CliRun run =
            RunKinetraCli({QStringLiteral("redo"), export_, QStringLiteral("-o"), again});
        ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
        // Compared inside EXPECT_TRUE so that a mismatch does not print both pictures byte by
        // byte.
        EXPECT_TRUE(bytesOf(again) == before);
    }

    static QTemporaryDir* s_dir;
    QTemporaryDir m_out;
};

QTemporaryDir* DemoExports::s_dir = nullptr;

} // namespace

TEST_P(DemoExports, EveryExportWorksAndRedoMakesTheSameBytes) {
    const std::unique_ptr<TFilmCanvas> canvas = TFilmCanvas::CreateFromFile(film());
    ASSERT_TRUE(canvas->Source->Valid);
    // The window runs from hour 2 to hour 8, counted from the start date as the program shows it.
    // The shortest film lasts 48 hours, so the window lies inside all six.
    const double start = canvas->Source->ShownStartDate();
    const QString from = dateText(AddFilmHours(2, start));
    const QString to = dateText(AddFilmHours(8, start));

    const QString render = output(QStringLiteral("render.png"));
    const QString mean = output(QStringLiteral("mean.png"));
    const QString map = output(QStringLiteral("map.png"));
    const QString avi = output(QStringLiteral("film.avi"));
    const QStringList commands[] = {
        {QStringLiteral("render"), film(), QStringLiteral("--step"), QStringLiteral("3"),
         QStringLiteral("-o"), render},
        {QStringLiteral("mean"), film(), QStringLiteral("--from"), from, QStringLiteral("--to"), to,
         QStringLiteral("-o"), mean},
        {QStringLiteral("map"), film(), QStringLiteral("--quantity"), QStringLiteral("humidity"),
         QStringLiteral("--from"), from, QStringLiteral("--to"), to, QStringLiteral("--size"),
         QStringLiteral("400x300"), QStringLiteral("-o"), map},
        {QStringLiteral("avi"), film(), QStringLiteral("--start"), from, QStringLiteral("--end"),
         to, QStringLiteral("--size"), QStringLiteral("320x240"), QStringLiteral("-o"), avi},
    };
    for (const QStringList& command : commands) {
        const CliRun run = RunKinetraCli(command);
        ASSERT_EQ(run.exitCode, 0)
            << command.join(u' ').toStdString() << ": " << run.err.toStdString();
    }
    EXPECT_GT(QFileInfo(avi).size(), 0);
    // The AVI is left out of the redo; only its size is checked.
    for (const QString& picture : {render, mean, map})
        expectRedoneAlike(picture);

    // The viewer's picture export, zoomed, in SI at single and in IP at double density.
    for (const bool si : {true, false}) {
        // One canvas serves both passes, so the scales are reset before the second pass zooms;
        // otherwise it would start from the axes the first one left behind.
        canvas->SetSIUnits(si);
        canvas->RestoreDefaultScales();
        canvas->Resize(857, 600);
        canvas->Source->GoToStep(2);
        TFilmGraph& graph = *canvas->MoistureGraph;
        // The rectangle is 140 wide and is measured from the plot's left edge and the graph's top
        // and height, so it has to be worked out after Resize().
        canvas->ZoomGraph(graph,
                          {canvas->PlotLeft + 30, graph.Top + 10, canvas->PlotLeft + 170,
                           graph.Top + graph.Height - 20},
                          0);
        canvas->Relayout();
        // With an X axis still automatic the zoom would have had no effect, and the redo below
        // would show nothing about zoomed pictures.
        ASSERT_FALSE(canvas->XAxis.Automatic);
        const int scale = si ? 1 : 2;
        const QString picture = output(si ? QStringLiteral("zoom.png") : QStringLiteral("ip.png"));
        // Taken after the zoom, and with the same scale that is passed to the export. redo gets
        // only the picture's path, so units, size, step, zoom and density must all come back from
        // this record.
        const TExportProvenance provenance = TExportProvenance::OfCanvas(*canvas, scale);
        ExportCanvasPicture(*canvas, picture, scale, &provenance);
        expectRedoneAlike(picture);
    }
}

// Each path needs a file that SetUpTestSuite() has put in the folder; Convergence copy.tmp is the
// one the demo does not write itself.
INSTANTIATE_TEST_SUITE_P(Films, DemoExports,
                         ::testing::Values(QStringLiteral("Demo Wall.fid"),
                                           QStringLiteral("Demo Convergence.fid"),
                                           QStringLiteral("Demo Membrane Roof/Pointte1.dat"),
                                           QStringLiteral("Demo Wall.fex"),
                                           QStringLiteral("Demo Export.tmp"),
                                           QStringLiteral("Convergence copy.tmp")));

// Lines and texts too, and the PDF the same in every run (Qt's writer stamps the time and orders
// its fonts by a hash seeded per process).
TEST(DemoExportsAsVectors, SvgAndPdfAreMadeAgainByteForByte) { // #29
    // This test stands outside the fixture, so it writes films of its own and puts its pictures
    // beside them.
    QTemporaryDir dir;
    WriteDemoFilms(dir.path());
    const QString film = dir.filePath(QStringLiteral("Demo Wall.fid"));
    for (const QString& name : {QStringLiteral("wall.svg"), QStringLiteral("wall.pdf")}) {
        SCOPED_TRACE(name.toStdString());
        const QString path = dir.filePath(name);
        const CliRun made = RunKinetraCli({QStringLiteral("render"), film, QStringLiteral("--step"),
                                           QStringLiteral("5"), QStringLiteral("-o"), path});
        ASSERT_EQ(made.exitCode, 0) << made.err.toStdString();
        const QByteArray before = bytesOf(path);
        const QString again = dir.filePath(QStringLiteral("again-") + name);
        const CliRun run =
            RunKinetraCli({QStringLiteral("redo"), path, QStringLiteral("-o"), again});
        ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
        EXPECT_TRUE(bytesOf(again) == before);
    }
    // Two runs within the same second could agree even with a time stamp in them, so the absence
    // of the date key is checked by itself.
    EXPECT_FALSE(bytesOf(dir.filePath(QStringLiteral("wall.pdf"))).contains("/CreationDate"));
}
