// Runs the real viewer program: single instance, forwarded command lines, and a screenshot
// under a virtual X server.
#include "QtPrinters.h"
#include "TcpClient.h"
#include "platform/SettingsStore.h"
#include "writers/FIDWriter.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QUuid>

#include <gtest/gtest.h>

using namespace kinetra;

namespace {

// The viewer is expected in the same folder as the test program.
QString viewerProgram() {
    return QCoreApplication::applicationDirPath() + QStringLiteral("/kinetra");
}

// Writes hourly steps 0 to steps - 1, hence the total of steps - 1 hours. The values cycle with
// different periods, so the curves vary over the film.
QString writeFilm(const QString& path, int steps) {
    FIDFilm film;
    film.Title = QStringLiteral("Test wall");
    film.SetLayers({{QStringLiteral("Plaster"), 1.5, 3, 1200, 0x00C0C0C0},
                    {QStringLiteral("Brick"), 24, 12, 1800, 0x003050B0},
                    {QStringLiteral("Insulation"), 10, 5, 30, 0x0080E0E0}});
    for (int i = 0; i < steps; ++i)
        film.AddStep(i, 5 + i % 15, 20 + i % 7, 60 + i % 30);
    film.TotalHours = steps - 1;
    film.StartDate = 36892; // 2001-01-01
    WriteFIDFile(path, film);
    return path;
}

// Port 0 lets the system choose a free port. The probe closes on return, which releases the number
// for the viewer to listen on.
quint16 freePort() {
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    return probe.serverPort();
}

// One viewer process whose standard output is read line by line; it listens for commands on a
// port of its own.
class Viewer {
public:
    // Viewers given the same instance name find each other, those with different names stay apart.
    // The port is already chosen here, as members are initialised before this body runs.
    Viewer(const QString& instance, const QStringList& arguments) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("KINETRA_TCP_PORT"), QString::number(m_port));
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("KINETRA_INSTANCE_NAME"), instance);
        env.insert(QStringLiteral("KINETRA_TEST_ECHO"), QStringLiteral("1"));
        m_process.setProcessEnvironment(env);
        // Keeps error output out of the lines that waitForLine reads.
        m_process.setProcessChannelMode(QProcess::SeparateChannels);
        m_process.start(viewerProgram(), arguments);
    }
    // Ends a viewer that is still running, as the first one in the forwarding test is, and waits
    // so that no process outlives its test.
    ~Viewer() {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.kill();
            m_process.waitForFinished(5000);
        }
    }
    // The next line that starts with `prefix`; empty after the timeout.
    QString waitForLine(const QString& prefix, int timeoutMs = 20000) {
        QElapsedTimer timer;
        timer.start();
        while (timer.elapsed() < timeoutMs) {
            // Takes complete lines only; a half-written line stays buffered until its end arrives.
            while (m_process.canReadLine()) {
                // Lines with another prefix are read and dropped, so a test must wait for lines in
                // the order the viewer prints them.
                const QString line = QString::fromUtf8(m_process.readLine()).trimmed();
                if (line.startsWith(prefix))
                    return line;
            }
            // Once the viewer has ended and no line is left, nothing more can come, so this
            // returns without using up the timeout.
            if (m_process.state() == QProcess::NotRunning && !m_process.canReadLine())
                return {};
            // Waits in short slices, so that the time limit and the process state are checked
            // again at least about every 200 ms.
            m_process.waitForReadyRead(200);
        }
        return {};
    }
    // True if the viewer ends in time with exit code 0. waitForFinished also gives false for a
    // process whose end was already noticed, so call this once per viewer.
    bool finishes(int timeoutMs = 20000) {
        return m_process.waitForFinished(timeoutMs) && m_process.exitCode() == 0;
    }
    QProcess& process() { return m_process; }
    quint16 port() const { return m_port; }

private:
    quint16 m_port = freePort();
    QProcess m_process;
};

// A new name for each call keeps a test from reaching viewers of other tests or one the user has
// open.
QString uniqueInstance() {
    return QStringLiteral("kinetra-test-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
}

} // namespace

TEST(ViewerProcess, SecondStartsForwardOrEndSilently) {
    QTemporaryDir dir;
    // The space in the name checks that a forwarded path arrives in one piece.
    const QString film = writeFilm(dir.filePath(QStringLiteral("wall one.fid")), 12);
    const QString instance = uniqueInstance();

    Viewer first(instance, {film, QStringLiteral("/CaseID=17")});
    // Also makes sure that the first viewer is up before the next one starts. The line gives the
    // number of windows, then case and file: "WINDOWS 1: 17=" and the path.
    EXPECT_EQ(first.waitForLine(QStringLiteral("WINDOWS")),
              QStringLiteral("WINDOWS 1: 17=") + film);

    // Without parameters a second start ends and the first does nothing.
    Viewer silent(instance, {});
    EXPECT_TRUE(silent.finishes());

    // The same case again only brings its window forward.
    Viewer again(instance, {film, QStringLiteral("/CaseID=17"), QStringLiteral("/Action=open")});
    EXPECT_TRUE(again.finishes());
    // Each command's line is read before the next viewer starts. One left unread would be taken
    // for the answer to a later command.
    EXPECT_EQ(first.waitForLine(QStringLiteral("WINDOWS")),
              QStringLiteral("WINDOWS 1: 17=") + film);

    // "newdata" refreshes the case's window in place (#35); "closed" closes it. The second start
    // waits until that is done.
    Viewer newData(instance,
                   {film, QStringLiteral("/CaseID=17"), QStringLiteral("/Action=newdata")});
    EXPECT_TRUE(newData.finishes());
    EXPECT_EQ(first.waitForLine(QStringLiteral("WINDOWS")),
              QStringLiteral("WINDOWS 1: 17=") + film);
    Viewer closed(instance, {film, QStringLiteral("/CaseID=17"), QStringLiteral("/Action=closed")});
    EXPECT_TRUE(closed.finishes());
    EXPECT_EQ(first.waitForLine(QStringLiteral("WINDOWS")), QStringLiteral("WINDOWS 0:"));

    // "/NOMUTEX" starts an independent instance with its own window.
    Viewer independent(instance, {film, QStringLiteral("/NOMUTEX")});
    // Read from the new viewer's own output. Its film came without a case, so nothing stands
    // before the equals sign.
    EXPECT_EQ(independent.waitForLine(QStringLiteral("WINDOWS")),
              QStringLiteral("WINDOWS 1: =") + film);

    // A film that cannot be opened: one message, no window.
    const QString missing = dir.filePath(QStringLiteral("missing.fid"));
    Viewer bad(instance, {missing});
    EXPECT_TRUE(bad.finishes());
    // The message has to be awaited before the window line below, since waiting for "WINDOWS"
    // first would drop it.
    EXPECT_EQ(first.waitForLine(QStringLiteral("WARNING")),
              QStringLiteral("WARNING: unable to open File ") + missing +
                  QStringLiteral(" File not found"));
    EXPECT_EQ(first.waitForLine(QStringLiteral("WINDOWS")), QStringLiteral("WINDOWS 0:"));
}

TEST(ViewerProcess, OpensFilmsSentOverTcpAndRemembersThem) {
    QTemporaryDir dir;
    // The "&" and the space check that the name survives both the command sent and the stored
    // setting.
    const QString film = writeFilm(dir.filePath(QStringLiteral("R&D wall.fid")), 12);
    Viewer viewer(uniqueInstance(), {});
    // The test connects only after this line has shown that the viewer is running.
    ASSERT_EQ(viewer.waitForLine(QStringLiteral("WINDOWS")), QStringLiteral("WINDOWS 0:"));
    EXPECT_EQ(test::TalkToListener(viewer.port(), "#0:" + film.toUtf8() + '\n'), "#ACK#\n");

    const SettingsStore settings;
    const QString key = QStringLiteral("Software/ORB-Software/Kinetra/ReOpen");
    // "Latest" holds the number of the newest entry, so 3 leads to "Entry3". If it is absent, -1
    // leads to "Entry-1", and the comparison below fails instead of the read.
    const int latest = settings.readUserInteger(key, QStringLiteral("Latest")).value_or(-1);
    EXPECT_EQ(settings.readUserString(key, QStringLiteral("Entry%1").arg(latest)), film);

    // This command is acknowledged too, and then the viewer must end by itself with exit code 0.
    EXPECT_EQ(test::TalkToListener(viewer.port(), "#2:\n"), "#ACK#\n");
    EXPECT_TRUE(viewer.finishes());
}

// The real program on a virtual X server: the film picture must be on the screen.
TEST(ViewerProcess, ShowsTheFilmOnAnXServer) {
    const QString xvfb = QStandardPaths::findExecutable(QStringLiteral("xvfb-run"));
    const QString import = QStandardPaths::findExecutable(QStringLiteral("import"));
    if (xvfb.isEmpty() || import.isEmpty())
        GTEST_SKIP() << "xvfb-run or import (imagemagick) is not installed";
    QTemporaryDir dir;
    const QString film = writeFilm(dir.filePath(QStringLiteral("wall.fid")), 48);
    const QString shot = dir.filePath(QStringLiteral("screen.png"));
    // $1 is the viewer, $2 the film and $3 the screenshot, with the viewer's output beside it in
    // "$3.out". The script looks for the open window every 0.2 s, at most 150 times or about 30 s,
    // then gives it 2 s to paint. The closing "true" hides the exit code of the killed viewer.
    const QString script = QStringLiteral(
        "\"$1\" \"$2\" > \"$3.out\" & pid=$!; "
        "for i in $(seq 1 150); do sleep 0.2; "
        "  if grep -q 'WINDOWS 1' \"$3.out\"; then break; fi; done; "
        "sleep 2; import -window root \"$3\"; kill $pid; wait $pid 2>/dev/null; true");
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("QT_QPA_PLATFORM"));
    // The window has to appear on the X server, so the offscreen platform of the other tests will
    // not do here.
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    env.insert(QStringLiteral("KINETRA_INSTANCE_NAME"), uniqueInstance());
    env.insert(QStringLiteral("KINETRA_TEST_ECHO"), QStringLiteral("1"));
    process.setProcessEnvironment(env);
    // "-a" picks a free display number. The "sh" after the script becomes $0, which makes the
    // viewer program $1.
    process.start(xvfb, {QStringLiteral("-a"), QStringLiteral("-s"),
                         QStringLiteral("-screen 0 1600x1000x24"), QStringLiteral("sh"),
                         QStringLiteral("-c"), script, QStringLiteral("sh"), viewerProgram(), film,
                         shot});
    // Well above the script's own waits of about 32 s.
    ASSERT_TRUE(process.waitForFinished(90000));
    // $KINETRA_KEEP_SCREENSHOT names a file to keep the screenshot in, for a look by eye.
    if (!qEnvironmentVariableIsEmpty("KINETRA_KEEP_SCREENSHOT"))
        QFile::copy(shot, qEnvironmentVariable("KINETRA_KEEP_SCREENSHOT"));
    const QImage screen(shot);
    ASSERT_FALSE(screen.isNull()) << process.readAllStandardError().toStdString();
    // The film picture brings layer colours and coloured curves; the window's frame, menus and an
    // empty document window are grey with at most one highlight colour.
    int hues[12] = {};
    // Every second pixel in both directions is enough, a quarter of the picture.
    for (int y = 0; y < screen.height(); y += 2)
        for (int x = 0; x < screen.width(); x += 2) {
            const QColor colour = QColor::fromRgb(screen.pixel(x, y));
            // Grey pixels have no hue and Qt gives -1 for them; the saturation limit drops them
            // first. Hues 0 to 359 then fall into 12 sectors of 30 degrees, such as 200 into
            // sector 6.
            if (colour.hsvSaturation() > 60 && colour.value() > 40)
                ++hues[colour.hsvHue() / 30];
        }
    int colourful = 0;
    // A sector counts from 101 samples on, roughly 400 pixels of the screen, so a few stray pixels
    // do not make a colour.
    for (int count : hues)
        if (count > 100)
            ++colourful;
    EXPECT_GE(colourful, 3);
}

TEST(ViewerProcess, HelpAndVersionNeedNoDisplay) { // #31
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // With these gone the viewer has no display to connect to, even when the tests run on a
    // desktop.
    for (const char* name : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"})
        env.remove(QLatin1StringView(name));
    for (const QString& word : {QStringLiteral("--help"), QStringLiteral("--version")}) {
        SCOPED_TRACE(word.toStdString());
        QProcess process;
        process.setProcessEnvironment(env);
        process.start(viewerProgram(), {word});
        ASSERT_TRUE(process.waitForFinished(30000));
        // Checked before the exit code, which means nothing after a crash.
        EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
        const QString out = QString::fromUtf8(process.readAllStandardOutput());
        // The help text is compared by its beginning, the version as a whole apart from
        // surrounding white space.
        EXPECT_TRUE(word == u"--help" ? out.startsWith(QStringLiteral("usage: kinetra "))
                                      : out.trimmed() == QStringLiteral(KINETRA_VERSION))
            << out.toStdString();
    }
}
