// #12: `cmake --install` into a temporary prefix gives programs that work from there without any
// KINETRA_* variable, and the desktop files that make a file manager open films with Kinetra.
#include "QtPrinters.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QMimeDatabase>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <map>
#include <memory>

namespace {

// Both paths are string macros fixed at compile time, so the test binary works only while the
// build tree and the source tree still stand where they were when it was built.
const QString kBuildDir = QStringLiteral(KINETRA_BUILD_DIR);
const QString kSourceDir = QStringLiteral(KINETRA_SOURCE_DIR);

// exitCode stays -1 unless the program ended by itself, so one comparison with 0 covers a program
// that did not start, ran out of time, crashed or reported an error.
struct ProcessRun {
    int exitCode = -1;
    QString out;
    QString err;
};

// The environment of a user who set nothing for Kinetra: no KINETRA_* variable, no library path.
QProcessEnvironment cleanEnvironment() {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // keys() returns a list of its own, so removing variables inside the loop does not disturb the
    // iteration.
    for (const QString& key : environment.keys())
        if (key.startsWith(QStringLiteral("KINETRA_")) || key == u"LD_LIBRARY_PATH")
            environment.remove(key);
    // Qt programs started with this environment need no display, so the tests also run on a
    // machine without a screen.
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    return environment;
}

// Starts the program directly, without a shell, so arguments with spaces such as "Demo Wall.fid"
// need no quoting. It blocks until the program ends and reports failure through the result. The
// default environment is built anew for each call that omits it.
ProcessRun run(const QString& program, const QStringList& arguments,
               const QProcessEnvironment& environment = cleanEnvironment()) {
    QProcess process;
    process.setProcessEnvironment(environment);
    process.start(program, arguments);
    ProcessRun result;
    // The limit is 300,000 ms, five minutes. The wait also returns false when the program could
    // not be started, so err carries Qt's reason and exitCode keeps its -1. The destructor of
    // QProcess ends a program that is still running.
    if (!process.waitForFinished(300'000)) {
        result.err = program + QStringLiteral(": did not finish: ") + process.errorString();
        return result;
    }
    // After a crash QProcess has no meaningful exit code, so a crash is mapped to -1 and cannot
    // pass for success.
    result.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    result.out = QString::fromUtf8(process.readAllStandardOutput());
    result.err = QString::fromUtf8(process.readAllStandardError());
    return result;
}

// A file that cannot be opened reads as empty text. Callers need no check of their own, because
// their comparison with the expected text then fails.
QString readText(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// Pixels of exactly this colour.
int countColour(const QImage& image, QRgb colour) {
    int count = 0;
    // One known format makes the pixels comparable whatever the PNG was stored as. The mask drops
    // the alpha byte: qRgb(128, 0, 0) is 0xFF800000 and is compared as 0x800000.
    const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y < rgb.height(); ++y)
        for (int x = 0; x < rgb.width(); ++x)
            count += (rgb.pixel(x, y) & 0xFFFFFF) == (colour & 0xFFFFFF);
    return count;
}

// One installation and the demo films written by the installed program, shared by the tests of
// one process.
class Installed : public ::testing::Test {
protected:
    // GoogleTest calls this once before the first test of the suite, so the tests share a single
    // installation instead of repeating it.
    static void SetUpTestSuite() {
        s_prefix = std::make_unique<QTemporaryDir>();
        ASSERT_TRUE(s_prefix->isValid());
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // With DESTDIR set, cmake --install would put that folder in front of the prefix, and the
        // files would land outside the temporary directory. The rest of the caller's environment
        // is kept for the installation.
        environment.remove(QStringLiteral("DESTDIR"));
        const ProcessRun install = run(
            QStringLiteral(KINETRA_CMAKE),
            {QStringLiteral("--install"), kBuildDir, QStringLiteral("--prefix"), s_prefix->path()},
            environment);
        ASSERT_EQ(install.exitCode, 0) << install.out.toStdString() << install.err.toStdString();
        // Set last, because a failed ASSERT above returns from this function at once and leaves
        // the flag false, which SetUp then reports.
        s_installed = true;
    }
    // Dropping the QTemporaryDir deletes the installed tree, and the demo films with it since they
    // lie inside the prefix.
    static void TearDownTestSuite() { s_prefix.reset(); }

    // A fatal failure here keeps the test body from running, so the tests can use the prefix
    // without checking it again.
    void SetUp() override { ASSERT_TRUE(s_installed) << "the installation failed"; }

    // The demo films, written by the installed program on first use.
    static void writeDemoFilms() {
        // One film stands for the whole set: once it exists, later tests of the same process reuse
        // the folder. Any test can therefore be the first to call this, or run alone.
        if (QFileInfo::exists(demoFilm(u"Demo Wall.fid")))
            return;
        const ProcessRun demo = run(path(u"bin/kinetra-cli"), {QStringLiteral("demo"), demoDir()});
        // ASSERT leaves only this helper, not the test that called it. That is why callers wrap
        // the call in ASSERT_NO_FATAL_FAILURE, which stops them too.
        ASSERT_EQ(demo.exitCode, 0) << demo.err.toStdString();
    }

    static QString path(QStringView relative) {
        return QDir(s_prefix->path()).filePath(relative.toString());
    }
    // The folder lies inside the prefix and has a space in its name, so the programs are also
    // tried with such paths.
    static QString demoDir() { return path(u"demo films"); }
    static QString demoFilm(QStringView name) { return QDir(demoDir()).filePath(name.toString()); }

    // Static, because GoogleTest makes a new fixture object for each test while the installation
    // has to outlive them all.
    static inline std::unique_ptr<QTemporaryDir> s_prefix;
    static inline bool s_installed = false;
};

} // namespace

TEST_F(Installed, PutsEveryPartWhereTheProgramsLook) {
    QStringList expected = {
        QStringLiteral("bin/kinetra-cli"),
        QStringLiteral("lib/kinetra/libRER_Filmparameter.so"),
        QStringLiteral("lib/kinetra/libExtDataImport.so"),
        QStringLiteral("share/applications/kinetra.desktop"),
        QStringLiteral("share/mime/packages/kinetra.xml"),
        QStringLiteral("share/icons/hicolor/scalable/apps/kinetra.svg"),
        // #31: the modules of kinetra-cli, its manual pages and shell completion.
        QStringLiteral("lib/kinetra/libkinetra-cli-core.so"),
        QStringLiteral("lib/kinetra/libkinetra-cli-draw.so"),
        QStringLiteral("lib/kinetra/libkinetra-cli-video.so"),
        QStringLiteral("share/man/man1/kinetra.1"),
        QStringLiteral("share/man/man1/kinetra-cli.1"),
        QStringLiteral("share/bash-completion/completions/kinetra-cli"),
        QStringLiteral("share/bash-completion/completions/kinetra"),
        QStringLiteral("share/zsh/site-functions/_kinetra-cli"),
    };
    // The macro is used as an ordinary condition, so it must have a value in both kinds of build.
    // Without the GUI, bin/kinetra is not demanded.
    if (KINETRA_GUI_BUILT)
        expected << QStringLiteral("bin/kinetra");
    // Every help page, where the viewer looks (share/kinetra/help beside bin).
    for (const QString& page :
         QDir(kSourceDir + QStringLiteral("/docs/help")).entryList(QDir::Files))
        expected << QStringLiteral("share/kinetra/help/") + page;
    // EXPECT rather than ASSERT, so one run names all the missing files instead of stopping at the
    // first.
    for (const QString& file : expected)
        EXPECT_TRUE(QFileInfo(path(file)).isFile()) << file.toStdString();
    for (const QString& program :
         {QStringLiteral("bin/kinetra-cli"), QStringLiteral("bin/kinetra")}) {
        // A missing program that was expected has been reported above. Skipping it here avoids a
        // second failure and allows a build without the GUI.
        if (QFileInfo::exists(path(program))) {
            EXPECT_TRUE(QFileInfo(path(program)).isExecutable()) << program.toStdString();
        }
    }

    // The PNG sizes of the icon, each of its size and not empty.
    for (int size : {16, 22, 24, 32, 48, 64, 128, 256}) {
        SCOPED_TRACE(size);
        // arg() replaces both %1 marks, so size 16 gives the folder 16x16.
        const QImage icon(
            path(QStringLiteral("share/icons/hicolor/%1x%1/apps/kinetra.png").arg(size)));
        // A missing or unreadable PNG ends the whole test here, because the pixel check below
        // needs a loaded image.
        ASSERT_FALSE(icon.isNull());
        EXPECT_EQ(icon.size(), QSize(size, size));
        // The middle pixel, (8, 8) at size 16, must not be fully transparent, which an icon
        // rendered from nothing would be.
        EXPECT_GT(qAlpha(icon.pixel(size / 2, size / 2)), 0);
    }

    const ProcessRun version = run(path(u"bin/kinetra-cli"), {QStringLiteral("--version")});
    EXPECT_EQ(version.exitCode, 0);
    // trimmed() removes the line end. What remains must be the bare version, without a program
    // name before it.
    EXPECT_EQ(version.out.trimmed(), QStringLiteral(KINETRA_VERSION));
}

TEST_F(Installed, CliOpensEveryDemoFilmWithoutAnyVariable) {
    ASSERT_NO_FATAL_FAILURE(writeDemoFilms());
    for (const QString& film :
         {QStringLiteral("Demo Wall.fid"), QStringLiteral("Demo Convergence.fid"),
          QStringLiteral("Demo Membrane Roof/Pointte1.dat"), QStringLiteral("Demo Wall.fex"),
          QStringLiteral("Demo Export.tmp")}) {
        SCOPED_TRACE(film.toStdString());
        // Run with the default clean environment, so the program has to find its libraries from
        // its own place in the prefix. The checks are EXPECTs, so a film that fails does not hide
        // the result of the next.
        const ProcessRun info =
            run(path(u"bin/kinetra-cli"), {QStringLiteral("info"), demoFilm(film)});
        EXPECT_EQ(info.exitCode, 0) << info.err.toStdString();
        EXPECT_TRUE(info.out.contains(QStringLiteral("Layers:"))) << info.out.toStdString();
    }
}

TEST_F(Installed, CliRendersTheFilmExportWithItsSensorMarkers) {
    ASSERT_NO_FATAL_FAILURE(writeDemoFilms());
    // The same film without its measured data beside it: the difference is the markers, which
    // only the external-data library draws.
    QTemporaryDir bare;
    // Only these two files are copied, so whatever else the demo folder holds beside the film is
    // out of reach for the second rendering.
    for (const QString& name : {QStringLiteral("Demo Wall.fex"), QStringLiteral("Demo Wall.fed")})
        ASSERT_TRUE(QFile::copy(demoFilm(name), bare.filePath(name)));
    // Both renderings get the same moment, so the picture cannot differ because of the time shown.
    const QStringList date = {QStringLiteral("--date"), QStringLiteral("2002-01-23T06:00")};
    const QString withSensors = bare.filePath(QStringLiteral("with.png"));
    const QString without = bare.filePath(QStringLiteral("without.png"));
    const ProcessRun first = run(path(u"bin/kinetra-cli"),
                                 QStringList{QStringLiteral("render"), demoFilm(u"Demo Wall.fex")} +
                                     date + QStringList{QStringLiteral("-o"), withSensors});
    ASSERT_EQ(first.exitCode, 0) << first.err.toStdString();
    const ProcessRun second =
        run(path(u"bin/kinetra-cli"),
            QStringList{QStringLiteral("render"), bare.filePath(QStringLiteral("Demo Wall.fex"))} +
                date + QStringList{QStringLiteral("-o"), without});
    ASSERT_EQ(second.exitCode, 0) << second.err.toStdString();

    const QImage marked(withSensors);
    const QImage plain(without);
    // No size is passed on the command line, so this is the size the program chooses itself. Equal
    // sizes also make the pixel counts below comparable.
    ASSERT_EQ(marked.size(), QSize(857, 600));
    ASSERT_EQ(plain.size(), marked.size());
    // A single differing pixel satisfies this, so the loop below also asks for more than 20
    // additional pixels of each marker colour.
    EXPECT_NE(marked, plain);
    // The sensors' colours (docs/demo-model.md): the brick's dark red and the humidity's green.
    for (QRgb colour : {qRgb(128, 0, 0), qRgb(0, 128, 0)})
        EXPECT_GT(countColour(marked, colour), countColour(plain, colour) + 20)
            << std::hex << colour;
}

TEST_F(Installed, DesktopFileValidatesAndOpensTheFilmTypes) {
    const QString desktop = path(u"share/applications/kinetra.desktop");
    const ProcessRun validate = run(QStringLiteral("desktop-file-validate"), {desktop});
    EXPECT_EQ(validate.exitCode, 0) << validate.out.toStdString() << validate.err.toStdString();
    // Remarks printed along with exit code 0 fail the test as well.
    EXPECT_TRUE(validate.out.isEmpty()) << validate.out.toStdString();

    QFile file(desktop);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly | QIODevice::Text));
    std::map<QString, QString> entry;
    for (const QString& line : QString::fromUtf8(file.readAll()).split(u'\n')) {
        // The line is split at its first equals sign, so a value may contain further ones.
        // "Icon=kinetra" has it at 4 and gives the key "Icon" and the value "kinetra". Blank lines
        // and group headings without the sign give -1 and are skipped.
        const qsizetype equals = line.indexOf(u'=');
        if (equals > 0)
            entry[line.left(equals)] = line.mid(equals + 1);
    }
    // %F stands for a list of files, so several films can be handed to one start of the program.
    EXPECT_EQ(entry[QStringLiteral("Exec")], QStringLiteral("kinetra %F"));
    EXPECT_EQ(entry[QStringLiteral("Icon")], QStringLiteral("kinetra"));
    QFile xml(path(u"share/mime/packages/kinetra.xml"));
    ASSERT_TRUE(xml.open(QIODevice::ReadOnly));
    const QString declared = QString::fromUtf8(xml.readAll());
    // The list is separated by semicolons and may end with one. Skipping empty parts keeps that
    // last semicolon from adding an empty type.
    const QStringList types = entry[QStringLiteral("MimeType")].split(u';', Qt::SkipEmptyParts);
    EXPECT_EQ(types, (QStringList{QStringLiteral("application/x-tavo-film"),
                                  QStringLiteral("application/x-tavo-film-export")}));
    // Ties the two installed files together: a type that the desktop file claims must also be
    // declared in the MIME package, or no film would ever be given that type.
    for (const QString& type : types)
        EXPECT_TRUE(declared.contains(QStringLiteral("type=\"%1\"").arg(type)))
            << type.toStdString();
}

TEST_F(Installed, MimeXmlIsValidAgainstTheSharedMimeInfoDtd) {
    // The DTD that shared-mime-info carries in its own database.
    QFile database(QStringLiteral("/usr/share/mime/packages/freedesktop.org.xml"));
    ASSERT_TRUE(database.open(QIODevice::ReadOnly)) << "shared-mime-info is not installed";
    // The document type stands at the head of the file, so the first 64 KiB are read instead of
    // the whole database.
    const QString text = QString::fromUtf8(database.read(64 * 1024));
    const qsizetype start = text.indexOf(QStringLiteral("<!DOCTYPE mime-info ["));
    const qsizetype end = text.indexOf(QStringLiteral("]>"), start);
    // Both marks must have been found in this order, otherwise the length computed for mid() below
    // would be meaningless.
    ASSERT_TRUE(start >= 0 && end > start);
    QTemporaryDir dir;
    QFile dtd(dir.filePath(QStringLiteral("shared-mime-info.dtd")));
    ASSERT_TRUE(dtd.open(QIODevice::WriteOnly));
    // A DTD file of its own holds bare declarations, so the opening mark and the closing "]>" are
    // left out.
    const qsizetype body = start + QStringLiteral("<!DOCTYPE mime-info [").size();
    dtd.write(text.mid(body, end - body).toUtf8());
    // Closing writes the buffered text to disk before xmllint, a separate process, reads it.
    dtd.close();

    const ProcessRun lint =
        run(QStringLiteral("xmllint"), {QStringLiteral("--noout"), QStringLiteral("--dtdvalid"),
                                        dtd.fileName(), path(u"share/mime/packages/kinetra.xml")});
    EXPECT_EQ(lint.exitCode, 0) << lint.err.toStdString();
    // Warnings go to the error output without changing the exit code, so it has to be empty too.
    EXPECT_TRUE(lint.err.isEmpty()) << lint.err.toStdString();
}

TEST_F(Installed, MimeDatabaseKnowsTheFilmsByNameAndByContent) {
    ASSERT_NO_FATAL_FAILURE(writeDemoFilms());
    // A .tmp export has no name of its own: its first bytes tell FID from FEX.
    QTemporaryDir dir;
    // The content is a FID film but the ending is .tmp, like that of the demo FEX export. The
    // ending alone therefore cannot decide, and a wrong rule for it shows up in one of the two
    // cases.
    const QString fidExport = dir.filePath(QStringLiteral("wall.tmp"));
    ASSERT_TRUE(QFile::copy(demoFilm(u"Demo Convergence.fid"), fidExport));
    // This name has no ending at all, so nothing but the content can identify the file.
    const QString unnamedFex = dir.filePath(QStringLiteral("export"));
    ASSERT_TRUE(QFile::copy(demoFilm(u"Demo Export.tmp"), unnamedFex));

    // Only the installed database and the system's, before the first look-up in this process.
    qputenv("XDG_DATA_HOME", dir.filePath(QStringLiteral("nothing")).toLocal8Bit());
    // The installed share folder comes before the system's. XDG_DATA_HOME names a folder that does
    // not exist, so types registered by the user running the tests play no part. Both variables
    // stay set for the rest of the process, and programs started later inherit them.
    qputenv("XDG_DATA_DIRS", (path(u"share") + QStringLiteral(":/usr/share")).toLocal8Bit());
    const QMimeDatabase mime;
    const struct {
        QString file;
        QString type;
    } cases[] = {
        {demoFilm(u"Demo Wall.fid"), QStringLiteral("application/x-tavo-film")},
        {demoFilm(u"Demo Wall.fex"), QStringLiteral("application/x-tavo-film-export")},
        {demoFilm(u"Demo Export.tmp"), QStringLiteral("application/x-tavo-film-export")},
        {fidExport, QStringLiteral("application/x-tavo-film")},
        {unnamedFex, QStringLiteral("application/x-tavo-film-export")},
        {demoFilm(u"Demo Wall.kfg"), QStringLiteral("application/x-kinetra-settings")},
    };
    // mimeTypeForFile looks at the name and the content by default, so the same call serves the
    // films with a telling name and those without.
    for (const auto& c : cases)
        EXPECT_EQ(mime.mimeTypeForFile(c.file).name(), c.type) << c.file.toStdString();
    EXPECT_EQ(mime.mimeTypeForName(QStringLiteral("application/x-tavo-film")).comment(),
              QStringLiteral("TAVO film"));
}

// #37: the metainfo passes the check of software centres, and the release history (metainfo and
// changelog) names the version that the programs print.
TEST_F(Installed, MetainfoValidatesAndTheReleasesNameTheProgramVersion) {
    const QString metainfo = path(u"share/metainfo/org.kinetra.Kinetra.metainfo.xml");
    // With --no-net the validator does not try to reach the web addresses in the file, so the
    // result does not depend on a connection.
    const ProcessRun validate =
        run(QStringLiteral("appstreamcli"),
            {QStringLiteral("validate"), QStringLiteral("--no-net"), metainfo});
    EXPECT_EQ(validate.exitCode, 0) << validate.out.toStdString() << validate.err.toStdString();

    // The newest release comes first in both.
    const QRegularExpression release(QStringLiteral("<release version=\"([^\"]+)\""));
    // match() finds the first release element in the file. If the file or the element is missing,
    // captured(1) is empty and the comparison fails.
    EXPECT_EQ(release.match(readText(metainfo)).captured(1), QStringLiteral(KINETRA_VERSION));
    const QString changelog = readText(path(u"share/doc/kinetra/changelog"));
    // The version macro is a string literal and is joined with its neighbours at compile time. The
    // closing parenthesis belongs to the text so that a longer version with the same beginning
    // does not match.
    EXPECT_TRUE(changelog.startsWith(QStringLiteral("kinetra (" KINETRA_VERSION ") ")))
        << changelog.left(80).toStdString();
    EXPECT_TRUE(readText(path(u"share/doc/kinetra/copyright"))
                    .startsWith(QStringLiteral("Format: https://www.debian.org/")));
}

// #37: the Debian package packs the installation under /usr, whatever the build's prefix, with
// the libraries it links declared and the pages compressed as Debian asks; the package databases
// are left to the triggers of their packages. This packs the tests' build; scripts/package
// packs a release build in the same way.
TEST(DebianPackage, HoldsTheInstallationUnderUsrWithItsDependencies) {
    // This test does not use the shared installation: cpack makes its own from the build tree. The
    // -B option puts the result into this temporary folder, away from the build.
    QTemporaryDir dir;
    const ProcessRun pack =
        run(QStringLiteral(KINETRA_CPACK),
            {QStringLiteral("-G"), QStringLiteral("DEB"), QStringLiteral("--config"),
             kBuildDir + QStringLiteral("/CPackConfig.cmake"), QStringLiteral("-B"), dir.path()});
    ASSERT_EQ(pack.exitCode, 0) << pack.out.toStdString() << pack.err.toStdString();
    // The name is spelled out in full, so the test expects a package for amd64 and fails on a
    // build for another architecture.
    const QString deb = dir.filePath(QStringLiteral("kinetra_" KINETRA_VERSION "_amd64.deb"));
    ASSERT_TRUE(QFileInfo(deb).isFile()) << pack.out.toStdString();

    std::map<QString, QString> control;
    const ProcessRun fields = run(QStringLiteral("dpkg-deb"), {QStringLiteral("-f"), deb});
    for (const QString& line : fields.out.split(u'\n')) {
        const qsizetype colon = line.indexOf(u':');
        // Lines that begin with a space continue the field above, such as a long description, and
        // may contain colons of their own. The split is at the first colon, so later ones stay in
        // the value.
        if (colon > 0 && !line.startsWith(u' '))
            control[line.left(colon)] = line.mid(colon + 1).trimmed();
    }
    EXPECT_EQ(control[QStringLiteral("Package")], QStringLiteral("kinetra"));
    EXPECT_EQ(control[QStringLiteral("Version")], QStringLiteral(KINETRA_VERSION));
    // A missing field reads as empty text from the map, and the checks of the dependencies below
    // then fail.
    const QString depends = control[QStringLiteral("Depends")];
    // From the linked libraries (dpkg-shlibdeps), and what is loaded by name at run time.
    QStringList expectedDepends = {QStringLiteral("libqt6core6"), QStringLiteral("libavformat"),
                                   QStringLiteral("qt6-qpa-plugins")};

    const ProcessRun contents = run(QStringLiteral("dpkg-deb"), {QStringLiteral("-c"), deb});
    ASSERT_EQ(contents.exitCode, 0) << contents.err.toStdString();
    QStringList files;
    // The listing has rights, owner, size and date before the path, so the last word is taken.
    // This relies on paths without spaces. Folders keep their closing slash.
    for (const QString& line : contents.out.split(u'\n', Qt::SkipEmptyParts))
        files << line.section(u' ', -1).mid(2); // "./usr/bin/kinetra" -> "usr/bin/kinetra"
    QStringList expectedFiles = {
        QStringLiteral("usr/bin/kinetra-cli"),
        QStringLiteral("usr/lib/kinetra/libRER_Filmparameter.so"),
        QStringLiteral("usr/lib/kinetra/libkinetra-cli-draw.so"),
        QStringLiteral("usr/share/man/man1/kinetra-cli.1.gz"),
        QStringLiteral("usr/share/doc/kinetra/changelog.gz"),
        QStringLiteral("usr/share/doc/kinetra/copyright"),
        QStringLiteral("usr/share/metainfo/org.kinetra.Kinetra.metainfo.xml"),
        QStringLiteral("usr/share/mime/packages/kinetra.xml"),
        QStringLiteral("usr/share/applications/kinetra.desktop"),
    };
#ifdef KINETRA_PYTHON
    // Where Debian's python3 finds it without any variable, for this interpreter's ABI only.
    expectedFiles << QStringLiteral("usr/lib/python3/dist-packages/kinetra/__init__.py");
    // The text stops before the minor version: an upper limit on Python 3 is demanded, but not
    // which one.
    expectedDepends << QStringLiteral("python3-numpy") << QStringLiteral("python3 (<< 3.");
#endif
    for (const QString& file : expectedFiles)
        EXPECT_TRUE(files.contains(file)) << file.toStdString();
    // Looks for part of the text, so "libavformat" is also found in a package name that goes on
    // with a library version.
    for (const QString& name : expectedDepends)
        EXPECT_TRUE(depends.contains(name))
            << name.toStdString() << " in " << depends.toStdString();
    // Goes through everything in the package, folders included, so a stray file fails even though
    // no list above mentions it.
    for (const QString& file : files) {
        EXPECT_TRUE(file.startsWith(QStringLiteral("usr/")) && !file.startsWith(u"usr/local/"))
            << file.toStdString();
        // What update-mime-database and update-desktop-database would have written.
        const bool database = (file.startsWith(u"usr/share/mime/") && !file.endsWith(u'/') &&
                               !file.startsWith(u"usr/share/mime/packages/")) ||
                              file.endsWith(u"mimeinfo.cache");
        // A folder under usr/share/mime is allowed, as are the files in its packages folder. Any
        // other file there, or a mimeinfo.cache anywhere, would be a generated database.
        EXPECT_FALSE(database) << file.toStdString();
    }
}

#ifdef KINETRA_PYTHON
// #33: the installed package imports with the one PYTHONPATH of its site folder and opens a FEX
// film, which it can only through the film-parameter library it finds beside the programs.
TEST_F(Installed, PythonModuleImportsAndOpensTheFilmExport) {
    ASSERT_NO_FATAL_FAILURE(writeDemoFilms());
    QString site;
    QDirIterator files(path(u"lib"), {QStringLiteral("__init__.py")}, QDir::Files,
                       QDirIterator::Subdirectories);
    while (files.hasNext()) {
        const QFileInfo file(files.next());
        // Takes the __init__.py of the package itself and passes over those of folders with other
        // names. From ".../site-packages/kinetra/__init__.py" the parent of the package folder,
        // ".../site-packages", is kept, which is what Python needs on its search path.
        if (file.dir().dirName() == u"kinetra")
            site = QFileInfo(file.dir().path()).path();
    }
    ASSERT_FALSE(site.isEmpty()) << "no kinetra package under " << path(u"lib").toStdString();
    // The ending accepts both site-packages and dist-packages, the name Debian's Python uses.
    EXPECT_TRUE(site.endsWith(QStringLiteral("-packages"))) << site.toStdString();
    QProcessEnvironment environment = cleanEnvironment();
    environment.insert(QStringLiteral("PYTHONPATH"), site);
    // With -c, the argument after the script text arrives as sys.argv[1], so the film's path needs
    // no escaping inside the Python code.
    const ProcessRun python =
        run(QStringLiteral(KINETRA_PYTHON),
            {QStringLiteral("-c"),
             QStringLiteral("import sys, kinetra\n"
                            "with kinetra.open(sys.argv[1]) as f:\n"
                            "    print(len(f), f.values('temperature').shape)"),
             demoFilm(u"Demo Wall.fex")},
            environment);
    EXPECT_EQ(python.exitCode, 0) << python.err.toStdString();
    // The length of the film, 2161, must agree with the first dimension of the temperature array.
    // The second dimension is 120.
    EXPECT_EQ(python.out.trimmed(), QStringLiteral("2161 (2161, 120)"));
}
#endif
