/*
 * Checks how the tool list is built from the "ID_<n>.ini" descriptions in the post-processor
 * folder, and how a picked range becomes the parameter list of a hand-off. The list tests write
 * descriptions, call Load with a store that points to the folder, and look at the entries that
 * result. Entry 0 is the built-in one and is there even if no description qualifies, so counts are
 * one higher than the number of tools.
 */
#include "AnalysisTestEnvironment.h"

#include "handoff/PostProcParameters.h"
#include "handoff/PostProcs.h"

#include "QtPrinters.h"

#include <QFileInfo>

#include <gtest/gtest.h>

using namespace kinetra;
using namespace Qt::StringLiterals;

namespace {

class PostProcsTest : public test::AnalysisTest {
protected:
    // Key lines only; writeDescription puts the section header above them. Further keys can be
    // appended, as the text ends with a line break.
    QByteArray tool(const QString& name, const QByteArray& hostValue) const {
        return "Name=" + name.toUtf8() + "\nExeName=" + m_program.toUtf8() +
               "\nforKinetra=" + hostValue + "\n";
    }
    // Includes the built-in entry, whose name is empty.
    QStringList names(const TPostProcs& list) const {
        QStringList result;
        for (int i = 0; i < list.Count(); ++i)
            result << list.Item(i).Name;
        return result;
    }

    QString m_program = writeRecorder(u"tool"_s);
};

TEST_F(PostProcsTest, HostKeyEnablesOnlyValuesStartingWithT) {
    const struct {
        QByteArray value;
        bool enabled;
    } cases[] = {{"True", true}, {"t", true},    {"true", true}, {"TRUE", true},
                 {"1", false},   {"yes", false}, {"", false},    {"false", false}};
    for (const auto& c : cases) {
        // Each pass overwrites the same ID_2.ini and loads a new list, so no earlier value has an
        // effect.
        writeDescription(2, tool(u"Mould"_s, c.value));
        TPostProcs list;
        list.Load(5, store());
        EXPECT_EQ(list.Count(), c.enabled ? 2 : 1) << c.value.constData();
    }
}

TEST_F(PostProcsTest, OffersAvailableToolsInOrderAfterTheBuiltInEntry) {
    writeDescription(1, tool(u"Thermal"_s, "true"));
    // The replacement changes the program path to a file that does not exist, which must keep the
    // tool out of the list. The description without an ExeName below is dropped too.
    writeDescription(2, tool(u"Missing program"_s, "true").replace("tool", "absent"));
    writeDescription(150, tool(u"Course 150"_s, "true"));
    writeDescription(99, tool(u"Course 99"_s, "true") + "AreaSelection=True\n");
    writeDescription(50, "Name=No program\nforKinetra=true\n");
    // Names a format fixes are found without regard to case.
    writeFile(m_postProcFolder + u"id_60.INI"_s, "[ID_60]\n" + tool(u"Course 60"_s, "True"));
    TPostProcs list;
    list.Load(5, store());
    // Order follows the numbers and not the text or the time of writing: 60, 99, 150, where
    // sorting as text would put 150 before 60.
    EXPECT_EQ(names(list), QStringList({QString(), u"Thermal"_s, u"Course 60"_s, u"Course 99"_s,
                                        u"Course 150"_s}));
    EXPECT_EQ(list.Item(0).WindowClassName, u"TFormMainKinetra"_s);
    EXPECT_TRUE(list.Item(3).AreaSelection);
    EXPECT_FALSE(list.Item(2).AreaSelection);
    EXPECT_EQ(list.PostProcFolder, m_postProcFolder);
}

TEST_F(PostProcsTest, GeneralCoursesOnlyForThisHost) {
    writeDescription(50, tool(u"Course"_s, "true"));
    TPostProcs list;
    // The same description is listed when the first argument is 5; with 4 only the built-in entry
    // is left.
    list.Load(4, store());
    EXPECT_EQ(list.Count(), 1);
}

TEST_F(PostProcsTest, IconsOfExistingFilesGoIntoTheImageList) {
    writeFile(m_postProcFolder + u"course.ico"_s, "icon");
    writeDescription(50, tool(u"With icon"_s, "true") + "Icon=course.ico\n");
    writeDescription(51, tool(u"Icon missing"_s, "true") + "Icon=none.ico\n");
    writeDescription(52, tool(u"Disabled"_s, "false") + "Icon=course.ico\n");
    QStringList icons;
    TPostProcs list;
    // The callback returns the image index for an icon file. It must be called once, for the
    // enabled tool whose icon exists, and gives 7 + 1 = 8; a missing icon leaves -1 without a
    // call.
    list.Load(5, store(), [&](const QString& file) {
        icons << file;
        return 7 + int(icons.size());
    });
    ASSERT_EQ(list.Count(), 3);
    EXPECT_EQ(icons, QStringList{m_postProcFolder + u"course.ico"_s});
    EXPECT_EQ(list.Item(1).ImageIndex, 8);
    EXPECT_EQ(list.Item(2).ImageIndex, -1);
}

TEST_F(PostProcsTest, TemporaryAndSaveFoldersAreTheUsersOnly) {
    TPostProcs list;
    list.Load(5, store());
    const QString data = m_root + u"/data"_s;
    EXPECT_EQ(list.TempFolder, data + u"/TAVO/Temp/"_s);
    EXPECT_EQ(list.SaveFolder(), data + u"/TAVO/TAVO1D/"_s + list.ProcessIdText + u'/');
    const auto userOnly = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner;
    for (const QString& folder : {data + u"/TAVO"_s, list.TempFolder, list.SaveFolder()}) {
        const QFileInfo info(folder);
        EXPECT_TRUE(info.isDir()) << folder.toStdString();
        // Qt also reports the rights of the current user as separate flags. They are masked out,
        // so any right of the group or of others makes the comparison fail.
        EXPECT_EQ(info.permissions() & ~(QFile::ReadUser | QFile::WriteUser | QFile::ExeUser),
                  userOnly)
            << folder.toStdString();
    }
}

TEST(PostProcParameters, ListOfAPick) {
    QLocale::setDefault(QLocale::c());
    // The density is rounded to one decimal, 1800.26 to 1800.3. Start and end are both element 4,
    // so no second index or depth is added although the range flag is set.
    TPostProcPick pick{u"Brick & mortar"_s, 1800.26, 4, 4, 0.0625, 0.0725, true};
    EXPECT_EQ(BuildPostProcParameters(pick),
              QStringList({u"LayerName=Brick & mortar"_s, u"BulkDensity=1800.3"_s,
                           u"ElementIndex=4"_s, u"Depth=0.0625"_s}));
    pick.PickEnd = 6;
    EXPECT_EQ(BuildPostProcParameters(pick).mid(4),
              QStringList({u"ElementIndex2=6"_s, u"Depth2=0.0725"_s}));
    // A range needs both the flag and a different end: with the flag off, the end at 6 is ignored.
    pick.Range = false;
    EXPECT_EQ(BuildPostProcParameters(pick).size(), 4);
    // The value is what follows the first equals sign, and the name must match as a whole, so
    // Depth2 does not answer for Depth.
    EXPECT_EQ(ParameterValue({u"A=1"_s, u"Depth=x=y"_s}, u"Depth"_s), u"x=y"_s);
    EXPECT_FALSE(ParameterValue({u"Depth2=1"_s}, u"Depth"_s));
}

} // namespace
