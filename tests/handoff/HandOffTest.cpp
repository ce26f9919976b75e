/*
 * Runs hand-offs of film and project results to outside programs and compares what reaches them:
 * the data text file, the XML description and the command-line arguments. The fixture writes a
 * small film with known values, describes one recording program as three tools and loads them into
 * a TPostProcs list. A test calls Execute on an entry, which writes the two files and starts the
 * program, then reads back the files, the recorded arguments and the collected error texts. File
 * names and case ids carry the list's ProcessIdText, so the expected texts are built from it.
 */
#include "AnalysisTestEnvironment.h"

#include "common/FilmCalendar.h"
#include "handoff/PostProcs.h"
#include "handoff/Project.h"
#include "handoff/XY.h"
#include "writers/FIDWriter.h"

#include "QtPrinters.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QProcess>
#include <QThread>

#include <gtest/gtest.h>

using namespace kinetra;
using namespace Qt::StringLiterals;

namespace {

// 2 cm of plaster in 2 elements, 6 cm of brick in 3: element widths 1, 1, 2, 2, 2 cm. In step k
// element i has T = 10 + i + k, u = 5 i, phi = 50 + 10 i.
FIDFilm threeStepFilm() {
    FIDFilm film;
    // The element counts, 2 + 3, give the five elements that the loop below fills. Markup
    // characters in the first name and in the title are there to test the escaping in the XML.
    film.SetLayers({{u"Putz & <Kalk>"_s, 2, 2, 1200}, {u"Ziegel"_s, 6, 3, 1800}});
    film.Title = u"Nord & Süd"_s;
    film.StartDate = EncodeDate({2004, 3, 15, 10, 30, 0, 0});
    for (int k = 0; k < 3; ++k) {
        std::vector<float>& step = film.AddStep(24.0 * k);
        for (int i = 0; i < 5; ++i) {
            // A step has 16 leading values, the first of them its time, then three values per
            // element. Element 4 of step 0 starts at 16 + 3 * 4 = 28 and holds T = 14, u = 20, phi
            // = 90; the data files give phi as a fraction, 0.9.
            step[16 + 3 * i] = 10.0f + i + k;
            step[16 + 3 * i + 1] = 5.0f * i;
            step[16 + 3 * i + 2] = 50.0f + 10 * i;
        }
    }
    film.TotalHours = 48;
    return film;
}

// The film, the recorder and the loaded tool list that the tests share. googletest builds a new
// fixture for each test, so changes to m_list or to the film file do not carry over.
class HandOffTest : public test::AnalysisTest {
protected:
    void SetUp() override {
        // Has to come first: the base creates the folder m_root, and the film, the recorder and
        // the record file are placed under it.
        AnalysisTest::SetUp();
        m_film = m_root + u"/Wand \"1\" & $(touch pwned) Ü.fid"_s;
        WriteFIDFile(m_film, threeStepFilm());
        m_program = writeRecorder(u"Auswertung \"A\" & <B> $(touch pwned)"_s);
        // The descriptions must be on disk before Load reads them. All three name the same
        // recorder, so the tools differ only by their number.
        for (int n : {1, 2, 50})
            writeDescription(n, "Name=Tool\nExeName=" + m_program.toUtf8() +
                                    "\nforKinetra=true\nAreaSelection=true\n");
        m_record = m_root + u"/argv"_s;
        // Set before any hand-off, since a started program inherits its environment, and with it
        // the place of its record, from this process.
        qputenv("KINETRA_ARGV_RECORD", QFile::encodeName(m_record));
        // The 5 matters: with 4 as first argument an ID_50 description is left out of the list,
        // and course() would have no entry.
        m_list.Load(5, store());
        m_list.ShowError = [this](const QString& text) { m_errors << text; };
        // Numbers in the expected texts have a decimal point, so the default locale must not
        // depend on the machine.
        QLocale::setDefault(QLocale::c());
    }

    // Entry 0 is the built-in one. The descriptions follow by number, so ID_1, ID_2 and ID_50
    // become entries 1, 2 and 3.
    TPostProc& thermal() { return m_list.Item(1); }
    TPostProc& bio() { return m_list.Item(2); }
    TPostProc& course() { return m_list.Item(3); }

    // Splits a file into lines and insists on a CR LF at its very end. A missing file or a missing
    // line end comes back as a one-entry marker list, so a comparison fails with a readable text
    // and first() has an entry to return. Pass latin1 for the XML files, which declare iso-8859-1;
    // the data files are read as UTF-8.
    static QStringList lines(const QString& path, bool latin1 = false) {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            return {u"<missing>"_s};
        const QByteArray bytes = file.readAll();
        const QString text = latin1 ? QString::fromLatin1(bytes) : QString::fromUtf8(bytes);
        if (!text.endsWith(u"\r\n"_s))
            return {u"<no line end>"_s};
        // Cutting off the last CR LF keeps split from adding an empty entry after the final line.
        return text.chopped(2).split(u"\r\n"_s);
    }

    // The arguments the started program received.
    QStringList startedWith() const { return test::RecordedArguments(m_record); }

    // A pick over elements 1 to 3. With widths of 1, 1, 2, 2, 2 cm, element 1 begins at 1 cm and
    // element 3 ends at 1 + 1 + 2 + 2 = 6 cm, hence the two depths. The layer name has letters
    // that iso-8859-1 lacks, which the XML must write as character references.
    QStringList courseParameters() const {
        return {u"LayerName=Łąka & <Ton>"_s, u"BulkDensity=1800"_s,
                u"ElementIndex=1"_s,         u"Depth=0.01"_s,
                u"ElementIndex2=3"_s,        u"Depth2=0.06"_s};
    }

    QString m_film;
    QString m_program;
    QString m_record;
    TPostProcs m_list;
    QStringList m_errors;
};

TEST_F(HandOffTest, MouldGrowthFilesAndArguments) {
    const QStringList parameters{u"LayerName=Ziegel"_s, u"BulkDensity=1800"_s, u"ElementIndex=4"_s,
                                 u"Depth=0.07"_s};
    // Element indices count from 0, so index 4 is the last of the five. Its T is 14, 15 and 16 in
    // the three steps and its phi stays at 90 %, written as 0.9.
    bio().Execute(0, u"open"_s, parameters, m_film);
    const QString pid = m_list.ProcessIdText;
    const QString xml = m_list.TempFolder + u"TAVO-Bio_"_s + pid + u".xml"_s;
    EXPECT_EQ(startedWith(), QStringList({xml, u"/Action=open"_s, u"/CaseID="_s + pid + u"_0"_s}));
    EXPECT_EQ(lines(m_list.TempFolder + u"TAVO-Bio_"_s + pid + u".txt"_s),
              QStringList({u"0\t14\t0.9\t"_s, u"24\t15\t0.9\t"_s, u"48\t16\t0.9\t"_s}));
    // The film starts in 2004, but the expected start of calculation has the year 2001 with month,
    // day and time kept. The depth is passed through from the parameters, and the save folder is
    // escaped like the case name.
    EXPECT_EQ(
        lines(xml, true),
        QStringList(
            {u"<?xml version=\"1.0\" encoding=\"iso-8859-1\"?>"_s, u"<TAVO-Bio version=\"1.0\">"_s,
             u"<DataFileName>TAVO-Bio_"_s + pid + u".txt</DataFileName>"_s,
             u"<ColumnIndex_Time>0</ColumnIndex_Time>"_s,
             u"<ColumnIndex_Temp>1</ColumnIndex_Temp>"_s, u"<ColumnIndex_RH>2</ColumnIndex_RH>"_s,
             u"<StartOfCalculation>2001-03-15 10:30:00</StartOfCalculation>"_s,
             u"<CaseID>"_s + pid + u"_0</CaseID>"_s, u"<CaseName>Nord &amp; Süd</CaseName>"_s,
             u"<SaveFolderName>"_s +
                 m_list.SaveFolder()
                     .replace(u"&"_s, u"&amp;"_s)
                     .replace(u"<"_s, u"&lt;"_s)
                     .replace(u">"_s, u"&gt;"_s) +
                 u"</SaveFolderName>"_s,
             u"<DeleteAfterLoad>true</DeleteAfterLoad>"_s, u"<LayerName>Ziegel</LayerName>"_s,
             u"<Depth>0.07</Depth>"_s, u"</TAVO-Bio>"_s}));
    EXPECT_TRUE(m_errors.isEmpty()) << m_errors.join(u'\n').toStdString();
    // Several names contain a command substitution. A file of this name, in the working folder or
    // in m_root, would mean that a shell had expanded one of them on the way.
    EXPECT_FALSE(QFileInfo::exists(u"pwned"_s));
    EXPECT_FALSE(QFileInfo::exists(m_root + u"/pwned"_s));
}

TEST_F(HandOffTest, MouldGrowthWithoutParametersTakesTheInteriorSurface) {
    // No parameter list at all, unlike an empty or partial one: the tool then picks the last
    // element itself. The 3 is the case number that returns in the XML and in the third argument.
    bio().Execute(3, u"open"_s, std::nullopt, m_film);
    const QStringList xml = lines(bio().XmlFileName(), true);
    ASSERT_EQ(xml.size(), 14);
    EXPECT_EQ(xml[7], u"<CaseID>"_s + m_list.ProcessIdText + u"_3</CaseID>"_s);
    // The film's last layer ends at the centre of its last element: 7 cm.
    EXPECT_EQ(xml.mid(11, 2), QStringList({u"<LayerName>Ziegel ;Interior Surface</LayerName>"_s,
                                           u"<Depth>0.07</Depth>"_s}));
    EXPECT_EQ(lines(bio().DataFileName()).first(), u"0\t14\t0.9\t"_s);
    EXPECT_EQ(startedWith().value(2), u"/CaseID="_s + m_list.ProcessIdText + u"_3"_s);
}

TEST_F(HandOffTest, MouldGrowthLineOfOneStep) {
    FIDFilm film = threeStepFilm();
    film.Steps.resize(1);
    // Value 0 of a step is its time. The data line must begin with 24 although TotalHours is 0, so
    // the time comes from the step and not from the film's length.
    film.Steps[0][0] = 24;
    film.Steps[0][16 + 3 * 4] = 20.5f;
    film.Steps[0][16 + 3 * 4 + 2] = 80;
    film.TotalHours = 0;
    WriteFIDFile(m_film, film);
    bio().Execute(0, u"open"_s, std::nullopt, m_film);
    EXPECT_EQ(lines(bio().DataFileName()), QStringList{u"24\t20.5\t0.8\t"_s});
    startedWith();
}

TEST_F(HandOffTest, GeneralCourseMeansOverTheRange) {
    // Means are weighted by element width and formed anew for each step. From step to step every T
    // rises by 1, so the mean goes 12.2, 13.2, 14.2, while phi and u stay the same.
    course().Execute(0, u"open"_s, courseParameters(), m_film);
    EXPECT_EQ(startedWith().value(0), course().XmlFileName());
    // Widths 1, 2, 2 cm: T (11 + 2*12 + 2*13) / 5, phi (0.6 + 2*0.7 + 2*0.8) / 5, u (5 + 20 + 30)
    // / 5.
    EXPECT_EQ(
        lines(course().DataFileName()),
        QStringList({u"0\t12.2\t0.72\t11"_s, u"24\t13.2\t0.72\t11"_s, u"48\t14.2\t0.72\t11"_s}));
    const QStringList xml = lines(course().XmlFileName(), true);
    const QString pid = m_list.ProcessIdText;
    // Ł and ą have no place in iso-8859-1 and appear as &#321; and &#261;, whereas the ü of the
    // case name is written directly and found by reading the file as Latin-1.
    EXPECT_EQ(xml, QStringList({u"<?xml version=\"1.0\" encoding=\"iso-8859-1\"?>"_s,
                                u"<GeneralCourse version=\"1.0\">"_s,
                                u"<DataFileName>GeneralCourse_"_s + pid + u".txt</DataFileName>"_s,
                                u"<ColumnIndex_Time>0</ColumnIndex_Time>"_s,
                                u"<ColumnIndex_Temp>1</ColumnIndex_Temp>"_s,
                                u"<ColumnIndex_RH>2</ColumnIndex_RH>"_s,
                                u"<ColumnIndex_WaterContent>3</ColumnIndex_WaterContent>"_s,
                                u"<StartOfCalculation>2001-03-15 10:30:00</StartOfCalculation>"_s,
                                u"<CaseID>"_s + pid + u"_0</CaseID>"_s,
                                u"<CaseName>Nord &amp; Süd</CaseName>"_s,
                                u"<DeleteAfterLoad>true</DeleteAfterLoad>"_s,
                                u"<LayerName>&#321;&#261;ka &amp; &lt;Ton&gt;</LayerName>"_s,
                                u"<BulkDensity>1800</BulkDensity>"_s, u"<Depth>0.01</Depth>"_s,
                                u"<Depth2>0.06</Depth2>"_s, u"</GeneralCourse>"_s}));
}

#ifdef KINETRA_SAMPLE_PROGRAM
TEST_F(HandOffTest, SampleProgramReadsAGeneralCourse) {
    course().Execute(0, u"open"_s, courseParameters(), m_film);
    startedWith();
    QProcess sample;
    // Lets a real reader parse the files that the recorder left alone. Its summary has to show the
    // layer name with the character references and escapes turned back into the original letters.
    sample.start(QStringLiteral(KINETRA_SAMPLE_PROGRAM),
                 {course().XmlFileName(), u"/Action=open"_s, u"--summary"_s});
    ASSERT_TRUE(sample.waitForFinished(30000));
    EXPECT_EQ(sample.exitCode(), 0) << sample.readAllStandardError().toStdString();
    EXPECT_EQ(
        QString::fromUtf8(sample.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts),
        QStringList({u"CaseID "_s + m_list.ProcessIdText + u"_0"_s, u"CaseName Nord & Süd"_s,
                     u"LayerName Łąka & <Ton>"_s, u"Depth 0.01"_s, u"Depth2 0.06"_s, u"Rows 3"_s,
                     u"0 12.2 0.72 11"_s, u"24 13.2 0.72 11"_s, u"48 14.2 0.72 11"_s}));
    // The description asked for it.
    EXPECT_FALSE(QFileInfo::exists(course().XmlFileName()));
    EXPECT_FALSE(QFileInfo::exists(course().DataFileName()));
}
#endif

TEST_F(HandOffTest, GeneralCourseOfOneElementKeepsItsValues) {
    // With SuperUser set the XML has no DeleteAfterLoad line, so the files stay after the program
    // has read them.
    m_list.SuperUser = true;
    course().Execute(0, u"open"_s,
                     QStringList{u"LayerName=Ziegel"_s, u"ElementIndex=2"_s, u"Depth=0.03"_s},
                     m_film);
    EXPECT_EQ(lines(course().DataFileName()).first(), u"0\t12\t0.7\t10"_s);
    const QStringList xml = lines(course().XmlFileName(), true);
    EXPECT_FALSE(xml.join(u'\n').contains(u"DeleteAfterLoad"_s));
    EXPECT_FALSE(xml.join(u'\n').contains(u"Depth2"_s));
    // The range case has 16 lines; without DeleteAfterLoad and Depth2 there are 14. Leaving
    // BulkDensity out of the parameters does not shorten the file.
    EXPECT_EQ(xml.size(), 14);
    startedWith();
}

TEST_F(HandOffTest, TwoViewersKeepTheirOwnFiles) {
    TPostProcs other;
    other.Load(5, store());
    // Both lists live in one process and would otherwise use the same id. The changed text stands
    // in for a second viewer, and since it is part of the file names neither hand-off overwrites
    // the other's files.
    other.ProcessIdText = m_list.ProcessIdText + u"1"_s;
    other.Item(3).Execute(0, u"open"_s, courseParameters(), m_film);
    course().Execute(0, u"open"_s, courseParameters(), m_film);
    EXPECT_NE(other.Item(3).DataFileName(), course().DataFileName());
    for (const QString& file : {other.Item(3).DataFileName(), other.Item(3).XmlFileName(),
                                course().DataFileName(), course().XmlFileName()})
        EXPECT_TRUE(QFileInfo::exists(file)) << file.toStdString();
    startedWith();
    // Both programs run; the later one must finish before the folder goes.
    QThread::msleep(300);
}

TEST_F(HandOffTest, FailuresWriteAndStartNothing) {
    // Each case runs one hand-off that must fail with exactly one message. In tool, 1 stands for
    // bio(), 2 for course() and 0 for a case without a file check; an empty error leaves the
    // wording open.
    const struct {
        const char* what;
        int tool; // the entry whose files must be gone
        std::function<void()> run;
        QString error;
    } cases[] = {
        {"missing film", 2,
         [&] { course().Execute(0, u"open"_s, courseParameters(), m_film + u"x"_s); },
         u"No calculation results available."_s},
        {"not an integer", 2,
         [&] { course().Execute(0, u"open"_s, QStringList{u"ElementIndex=1.5"_s}, m_film); },
         u"'1.5' is not a valid integer value"_s},
        {"outside the film", 1,
         [&] { bio().Execute(0, u"open"_s, QStringList{u"ElementIndex=5"_s}, m_film); },
         u"Element 5 does not exist in this film."_s},
        {"not a film", 1,
         [&] {
             writeFile(m_root + u"/plain.txt"_s, "text");
             bio().Execute(0, u"open"_s, std::nullopt, m_root + u"/plain.txt"_s);
         },
         QString()},
        {"thermal transmission without a project", 0,
         [&] { thermal().Execute(0, u"open"_s, std::nullopt, m_film); },
         u"No calculation results available."_s},
        {"built-in entry without a project", 0,
         [&] { m_list.Item(0).Execute(0, u"open"_s, std::nullopt, m_film); },
         u"No calculation results available."_s},
    };
    for (const auto& c : cases) {
        // Files of an earlier hand-off go first.
        for (TPostProc* tool : {&bio(), &course()}) {
            // Planted so that the later check proves removal: a failed hand-off must not leave
            // older files that could pass for its own result.
            writeFile(tool->DataFileName(), "old");
            writeFile(tool->XmlFileName(), "old");
        }
        m_errors.clear();
        c.run();
        // Has to stop the test on a wrong count, because the next lines read m_errors[0].
        ASSERT_EQ(m_errors.size(), 1) << c.what;
        if (!c.error.isEmpty()) {
            EXPECT_EQ(m_errors[0], c.error) << c.what;
        }
        if (c.tool == 0)
            continue;
        const TPostProc& tool = c.tool == 1 ? bio() : course();
        EXPECT_FALSE(QFileInfo::exists(tool.DataFileName())) << c.what;
        EXPECT_FALSE(QFileInfo::exists(tool.XmlFileName())) << c.what;
    }
    // Starting a program does not wait for it. The pause gives one started by mistake time to
    // write its record before its absence is checked.
    QThread::msleep(200);
    EXPECT_FALSE(QFileInfo::exists(m_record));
}

// A project whose "V" file holds three hourly records of six singles: time, then outdoor,
// heat flux (stored halved, scaled by 2), exterior and interior surface and indoor temperature.
struct ThermalProject {
    // The layers keep the address of the member material, so the object must stay where it is and
    // outlive the hand-offs that use it. The save folder must exist already.
    explicit ThermalProject(const QString& saveFolder) {
        project.CaseNumber = 17;
        project.TimeStepRecords = 3;
        project.TimeStepRecordLength = 24;
        project.TimeOffset = 14;
        // The third number is the byte offset of a channel in the first record. The header takes 6
        // + 8 = 14 bytes and the time 4, so the outdoor temperature is at 18, the heat flux at 22
        // and the indoor temperature at 34.
        project.Channels = {{3, 0, 18, false, 1},
                            {4, 0, 22, true, 2},
                            {9, 1, 26, false, 1},
                            {9, 2, 30, false, 1},
                            {5, 0, 34, false, 1}};
        project.CalculationStamp = 45000.5;
        project.StartOfCalculation = EncodeDate({2004, 10, 1, 0, 0, 0, 0});
        project.CaseName = u"Wall & window"_s;
        material.FixedConductivity = u"0.8"_s;
        project.FirstComponent = {{u"0.24"_s, &material}, {u"0,01"_s, &material}};
        // The length byte 5 and five characters, then the stamp, which must agree with the
        // project's for the file to be accepted.
        QByteArray bytes("\x05@TAVO");
        bytes.append(reinterpret_cast<const char*>(&project.CalculationStamp), 8);
        for (int r = 0; r < 3; ++r)
            for (float v : {float(r), -5.0f, 4.25f, -4.5f, 18.5f, 20.0f + r})
                bytes.append(reinterpret_cast<const char*>(&v), 4);
        // The name is made of "V" and the case number 17. The file is closed when this constructor
        // ends, so its bytes are on disk before a test calls Execute.
        QFile file(saveFolder + u"V_17.tmp"_s);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    TProject project;
    TProjectMaterial material;
};

TEST_F(HandOffTest, ThermalTransmissionFromTheProject) {
    ThermalProject thermalProject(m_list.SaveFolder());
    m_list.CurrentProject = &thermalProject.project;
    thermal().Execute(0, u"open"_s, std::nullopt, QString());
    const QString pid = m_list.ProcessIdText;
    // The argument carries the project's case number 17, while the XML below carries the 0 given
    // to Execute.
    EXPECT_EQ(startedWith().value(2), u"/CaseID="_s + pid + u"_17"_s);
    // The heat flux comes right after the time, ahead of the outdoor temperature, and is scaled:
    // 4.25 * 2 = 8.5.
    EXPECT_EQ(lines(thermal().DataFileName()),
              QStringList({u"0\t8.5\t-5\t-4.5\t18.5\t20"_s, u"1\t8.5\t-5\t-4.5\t18.5\t21"_s,
                           u"2\t8.5\t-5\t-4.5\t18.5\t22"_s}));
    const QStringList xml = lines(thermal().XmlFileName(), true);
    ASSERT_EQ(xml.size(), 18);
    EXPECT_EQ(xml[1], u"<ThermalTransmission version=\"1.0\">"_s);
    // Thicknesses may have a decimal point or a comma: 0.24 / 0.8 + 0.01 / 0.8 = 0.3 + 0.0125 =
    // 0.3125. The conductivity is fixed, so the three moisture states agree.
    EXPECT_EQ(xml.mid(9, 6),
              QStringList(
                  {u"<StartOfCalculation>2004-10-01 00:00:00</StartOfCalculation>"_s,
                   u"<R-Value_dry>0.3125</R-Value_dry>"_s, u"<R-Value_u80>0.3125</R-Value_u80>"_s,
                   u"<R-Value_utyp>0.3125</R-Value_utyp>"_s, u"<CaseID>"_s + pid + u"_0</CaseID>"_s,
                   u"<CaseName>Wall &amp; window</CaseName>"_s}));
    EXPECT_TRUE(m_errors.isEmpty()) << m_errors.join(u'\n').toStdString();

    // Without the indoor temperature nothing is written, and nothing said.
    thermalProject.project.Channels.pop_back();
    // The XML file of the first run was still there, so its absence now shows that old files are
    // removed even when the hand-off ends silently.
    thermal().Execute(0, u"open"_s, std::nullopt, QString());
    EXPECT_FALSE(QFileInfo::exists(thermal().XmlFileName()));
    EXPECT_TRUE(m_errors.isEmpty());
    // The built-in entry starts the viewer with the project's film.
    m_list.Item(0).ExeName = m_program;
    // Removes the arguments of the first start, so that the ones read below can only come from the
    // built-in entry.
    QFile::remove(m_record);
    QFile film(m_list.SaveFolder() + u"F_17.tmp"_s);
    ASSERT_TRUE(film.open(QIODevice::WriteOnly));
    film.close();
    m_list.Item(0).Execute(2, u"open"_s, std::nullopt, QString());
    EXPECT_EQ(startedWith(),
              QStringList({film.fileName(), u"/Action=open"_s, u"/CaseID="_s + pid + u"_2"_s}));
    // A stamp of another calculation.
    thermalProject.project.CalculationStamp += 1;
    // The file still holds 45000.5 while the project now has 45001.5, so the results belong to
    // another calculation and are refused.
    thermal().Execute(0, u"open"_s, std::nullopt, QString());
    EXPECT_EQ(m_errors, QStringList{u"Result file could not be opened"_s});
}

TEST_F(HandOffTest, CancelledHandOffStartsNothing) {
    // The callback is given the step and the number of the last one, 2, and its return value
    // decides whether to go on. True for step 0 and false from step 1 cancels partway, and neither
    // file may remain.
    m_list.Progress = [](int step, int lastStep) {
        EXPECT_EQ(lastStep, 2);
        return step < 1;
    };
    bio().Execute(0, u"open"_s, std::nullopt, m_film);
    EXPECT_FALSE(QFileInfo::exists(bio().DataFileName()));
    EXPECT_FALSE(QFileInfo::exists(bio().XmlFileName()));
}

TEST_F(HandOffTest, ProgramThatCannotStartGivesAMessage) {
    // Without execute permission the program file exists but cannot be started. Both the message
    // and the XML file are expected, since the files are written before the start is tried.
    QFile(m_program).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    bio().Execute(0, u"open"_s, std::nullopt, m_film);
    ASSERT_EQ(m_errors.size(), 1);
    EXPECT_TRUE(m_errors[0].contains(m_program)) << m_errors[0].toStdString();
    EXPECT_TRUE(QFileInfo::exists(bio().XmlFileName()));
}

} // namespace
