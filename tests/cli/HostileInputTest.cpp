// Damaged and special files through every command: each ends at once, with exit code 1 and one
// line on stderr naming the file. // #22
#include "CliRun.h"
#include "QtPrinters.h"
#include "film/DATFile.h"
#include "writers/DATFolderBuilder.h"
#include "writers/FEXWriter.h"
#include "writers/FIDWriter.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace kinetra;
using namespace Qt::StringLiterals;

namespace {

// A file that cannot be opened gives an empty array, the same as an empty file, so the damaged
// copies cut from these bytes need SetUp to have written the films first.
QByteArray bytesOf(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Each test gets its own fixture object and so its own folder, filled with intact films by SetUp
// before the body adds its damaged and special files beside them.
class HostileInput : public ::testing::Test {
protected:
    void SetUp() override {
        FIDFilm fid;
        fid.SetLayers({{u"Brick"_s, 24, 6, 1800, 0x003050C0}});
        for (int s = 0; s < 4; ++s)
            fid.AddStep(s, 10.0f + s, 20, 60);
        // The steps run from 0 to 3, so the hours end at the last step.
        fid.TotalHours = 3;
        fid.StartDate = 36526;
        WriteFIDFile(path(u"wall.fid"_s), fid);

        FEXFilm fex;
        fex.layers = {{u"Brick"_s, 24, 6, 1800, 0x003050C0}};
        for (int s = 0; s < 4; ++s)
            fex.addStep(s);
        WriteFEXFilm(path(u"wall.fex"_s), fex);
        // The same film under a second name, so that its .fed companion can be a FIFO while
        // wall.fex stays without one.
        WriteFEXFilm(path(u"fifofed.fex"_s), fex);

        m_roof = DATFolderBuilder(DATFolder::Small()).Write(path(u"roof"_s));
    }

    QString path(const QString& name) const { return m_dir.filePath(name); }

    // A copy of the result folder with one table replaced by `special`.
    QString roofWith(const QString& name, QStringView table, const QString& special) {
        // The folder is written whole first, so exactly one table differs from a good one. The
        // returned path is the one that opens the folder, not that of the replaced table.
        const QString folder = path(name);
        const QString temperature = DATFolderBuilder(DATFolder::Small()).Write(folder);
        const QString target = QDir(folder).filePath(table.toString());
        // Neither a FIFO nor a link can be made over an existing name, so the real table has to go
        // first.
        QFile::remove(target);
        // An empty `special` asks for a FIFO; otherwise the table becomes a link to `special`.
        if (special.isEmpty())
            MakeFifo(target);
        else
            QFile::link(special, target);
        return temperature;
    }

    QTemporaryDir m_dir;
    QString m_roof;
};

} // namespace

TEST_F(HostileInput, EveryCommandEndsWithOneLineNamingTheFile) {
    const QString fid = path(u"wall.fid"_s);
    const QByteArray fidBytes = bytesOf(fid);
    // Opening a FIFO for reading blocks until somebody writes to it, and nobody does here, so a
    // command that simply opened one would hang.
    for (const QString& name :
         {u"fifo.fid"_s, u"fifo.fex"_s, u"fifo.tmp"_s, u"fifo.kfg"_s, u"fifo.png"_s})
        MakeFifo(path(name));
    // The companion and the measured data are read by themselves, beside the film.
    MakeFifo(path(u"fifofed.fed"_s));
    MakeFifo(path(u"wall.measured.csv"_s));
    // Reading /dev/zero never reaches an end, so a reader that takes the file whole would not
    // finish.
    QFile::link(u"/dev/zero"_s, path(u"zero.fid"_s));
    QFile::link(u"/dev/zero"_s, path(u"zero.kfg"_s));
    // A link to an ordinary film must still work: refusing links as such would fail the `values`
    // case below.
    QFile::link(fid, path(u"link.fid"_s));
    QDir(m_dir.path()).mkdir(u"folder.fid"_s);
    WriteBytes(path(u"truncated.fid"_s), fidBytes.left(300));
    // The new start is six bytes long, as is the part dropped, so the length stays the same and
    // only the beginning is wrong.
    WriteBytes(path(u"unknown.fid"_s), "\x05junk!" + fidBytes.mid(6));
    WriteBytes(path(u"truncated.fex"_s), bytesOf(path(u"wall.fex"_s)).left(200));
    WriteBytes(path(u"short.kfg"_s), QByteArray(100, '\0'));
    const QString fifoTable = roofWith(u"fiforoof"_s, kDATHumidityFile, {});
    const QString zeroTable = roofWith(u"zeroroof"_s, kDATMoistureFile, u"/dev/zero"_s);
    // The opening table itself is damaged here, so the path given and the file to be named are the
    // same.
    const QString shortLine = DATFolderBuilder(DATFolder::Small())
                                  .SetLine(kDATTemperatureFile, 3, u"2 20"_s)
                                  .Write(path(u"shortroof"_s));
    // The error for an absent table is expected to name the path that opened the folder, unlike
    // that for a special table, which names the table itself.
    const QString missingTable =
        DATFolderBuilder(DATFolder::Small()).Omit(kDATCondensateFile).Write(path(u"missingroof"_s));

    // Extra options go before -o, and all these runs share one out.png, so a later success
    // overwrites an earlier picture.
    const auto render = [&](const QString& film, const QStringList& extra = {}) {
        return QStringList{u"render"_s, film} << extra << u"-o"_s << path(u"out.png"_s);
    };
    const struct {
        QStringList arguments;
        QString named; // empty: succeeds
    } cases[] = {
        // The films, and beside them a FIFO for companion and measured data.
        {{u"info"_s, fid}, {}},
        {render(fid), {}},
        {render(path(u"fifofed.fex"_s)), {}},
        {{u"values"_s, path(u"link.fid"_s), u"--step"_s, u"1"_s}, {}},
        // Special files where a film, table or settings file is expected.
        {{u"info"_s, path(u"fifo.fid"_s)}, path(u"fifo.fid"_s)},
        {{u"values"_s, path(u"fifo.fex"_s), u"--step"_s, u"0"_s}, path(u"fifo.fex"_s)},
        {render(path(u"fifo.tmp"_s)), path(u"fifo.tmp"_s)},
        {{u"info"_s, path(u"zero.fid"_s)}, path(u"zero.fid"_s)},
        {render(path(u"folder.fid"_s)), path(u"folder.fid"_s)},
        {{u"info"_s, fifoTable}, QStringLiteral("Pointrh1.dat")},
        {render(zeroTable), QStringLiteral("Pointmc1.dat")},
        {render(fid, {u"--kfg"_s, path(u"fifo.kfg"_s)}), path(u"fifo.kfg"_s)},
        {render(fid, {u"--kfg"_s, path(u"zero.kfg"_s)}), path(u"zero.kfg"_s)},
        {{u"render"_s, fid, u"-o"_s, path(u"fifo.png"_s)}, path(u"fifo.png"_s)},
        // Damaged files, whose readers' messages span several lines.
        {{u"info"_s, path(u"truncated.fid"_s)}, path(u"truncated.fid"_s)},
        {render(path(u"unknown.fid"_s)), path(u"unknown.fid"_s)},
        {{u"info"_s, path(u"truncated.fex"_s)}, path(u"truncated.fex"_s)},
        {render(shortLine, {u"--step"_s, u"3"_s}), shortLine},
        {{u"info"_s, missingTable}, missingTable},
        {render(fid, {u"--kfg"_s, path(u"short.kfg"_s)}), path(u"short.kfg"_s)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments.join(u' ').toStdString());
        const CliRun run = RunKinetraCli(c.arguments);
        if (c.named.isEmpty()) {
            EXPECT_EQ(run.exitCode, 0);
            // A null QString equals an empty one, so success also means that nothing at all was
            // written to stderr, not even a warning about the FIFO beside the film.
            EXPECT_EQ(run.err, QString());
        } else {
            ExpectOneLineError(run, c.named);
        }
    }
}
