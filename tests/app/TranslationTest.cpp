#include "app/AboutBox.h"
#include "app/MDIChild.h"
#include "app/MainWindow.h"
#include "app/UserDialogs.h"
#include "common/PropTrans.h"
#include "common/TAVOTranslator.h"
#include "picture/FilmMaster.h"
#include "platform/CommonServices.h"
#include "platform/SettingsStore.h"
#include "tools/FormJump.h"
#include "tools/FormProgress.h"
#include "tools/WidgetTranslation.h"

#include "FakeFilm.h"
#include "QtPrinters.h"

#include <QAction>
#include <QComboBox>
#include <QDialog>
#include <QDockWidget>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QToolBar>
#include <QToolButton>

#include <gtest/gtest.h>

using namespace kinetra;
using namespace Qt::StringLiterals;
using kinetra::test::FakeFilm;

namespace {

const QByteArray kGerman = "&Edit\t&Bearbeiten\n"
                           "Jump To|Jump to a specific Position\tSpringen|Zur Position springen\n"
                           "Jump To ...\tSpringen zu ...\n"
                           "Calculation in Progress\tBerechnung\n"
                           "Open\tOeffnen\nRed\tRot\nBlue\tBlau\nHeat\tWaerme\n"
                           "Film Control\tFilmsteuerung\nExport Picture\tBild exportieren\n";

class TranslationTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_previous = SetUserDialogs(std::make_unique<TRecordingDialogs>());
        m_master.Sleep = [](int) {};
        InstallWidgetTranslation();
    }
    void TearDown() override {
        StopCommonServices();
        qunsetenv("KINETRA_MACHINE_CONFIG");
        SetUserDialogs(std::move(m_previous));
    }

    QString write(const QString& name, const QByteArray& bytes) const {
        QFile file(m_dir.filePath(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return file.fileName();
    }
    // The translation service as the viewer starts it, on a machine settings file of `contents`.
    void startServices(const QByteArray& contents) const {
        qputenv("KINETRA_MACHINE_CONFIG", QFile::encodeName(write(u"machine.ini"_s, contents)));
        StartCommonServices(SettingsStore());
    }
    std::unique_ptr<TFormMainKinetra> mainWindow() {
        return std::make_unique<TFormMainKinetra>(
            m_master, [](const QString& fileName) -> std::unique_ptr<TDocumentFilm> {
                return std::make_unique<FakeFilm>(fileName, 3);
            });
    }

    QTemporaryDir m_dir;
    TFilmMaster m_master;
    std::unique_ptr<TUserDialogs> m_previous;
};

} // namespace

TEST_F(TranslationTest, TheMainWindowLoadsTheLanguageFileOfItsMachineSetting) {
    const QString lan = write(u"German.lan"_s, kGerman);
    for (const bool configured : {true, false}) {
        SCOPED_TRACE(configured ? "configured" : "not configured");
        startServices(configured ? "[Software\\ORB-Software\\TAVO5]\nLanFile=" + lan.toUtf8() + "\n"
                                 : QByteArray());
        // Until the main window says where to look, the program's own setting is asked.
        EXPECT_EQ(TranslateText(u"&Edit"_s), u"&Edit"_s);
        auto window = mainWindow();
        QAction* jump = window->Command(u"actJumpTo"_s);
        const QWidget* jumpButton =
            window->findChild<QToolBar*>(u"ToolBar"_s)->widgetForAction(jump);
        const TFormJump jumpDialog(u"Jump To ..."_s, false, 40010, 40000, 40000);
        const TFormProgress progress;
        const struct {
            QString shown, german, english;
        } texts[] = {
            {window->findChild<QMenu*>(u"mniEdit"_s)->title(), u"&Bearbeiten"_s, u"&Edit"_s},
            {jump->toolTip(), u"Springen"_s, u"Jump To"_s},
            {jump->statusTip(), u"Zur Position springen"_s, u"Jump to a specific Position"_s},
            {jumpButton->toolTip(), u"Springen"_s, u"Jump To"_s},
            {jumpDialog.windowTitle(), u"Springen zu ..."_s, u"Jump To ..."_s},
            {progress.windowTitle(), u"Berechnung"_s, u"Calculation in Progress"_s},
        };
        for (const auto& t : texts)
            EXPECT_EQ(t.shown, configured ? t.german : t.english) << t.english.toStdString();
        StopCommonServices();
    }
}

TEST_F(TranslationTest, EveryWindowHasOneTranslator) {
    auto window = mainWindow();
    window->OpenFilm(write(u"wall.fid"_s, {}), {});
    ASSERT_EQ(window->Children().size(), 1u);
    TAboutBox::ShowAbout(u"1.2.3.4"_s, false);
    const std::unique_ptr<TAboutBox> about(TAboutBox::Current());
    const TFormJump jump(u"Jump To ..."_s, false, 40010, 40000, 40000);
    const TFormProgress progress;
    const std::pair<const QWidget*, int> windows[] = {
        {window.get(), 1}, {window->Children().front(), 0}, {about.get(), 0}, {&jump, 0},
        {&progress, 0},
    };
    for (const auto& [form, tag] : windows) {
        const auto translators = form->findChildren<TTAVOTranslator*>(Qt::FindDirectChildrenOnly);
        ASSERT_EQ(translators.size(), 1) << form->objectName().toStdString();
        EXPECT_EQ(translators.front()->Tag(), tag) << form->objectName().toStdString();
    }
}

TEST_F(TranslationTest, TheWalkReachesWhatWidgetsShow) {
    auto table = std::make_unique<TPropTrans>(TPropTrans::MachineValueReader(),
                                              m_dir.filePath(u"nowhere/kinetra"_s));
    table->LoadLanguageFile(write(u"German.lan"_s, kGerman));
    SetPropTrans(std::move(table));

    QDialog form;
    auto* label = new QLabel(u"Open"_s, &form);
    auto* button = new QPushButton(u"Open"_s, &form);
    auto* group = new QGroupBox(u"Open"_s, &form);
    auto* combo = new QComboBox(&form);
    combo->addItems({u"Red"_s, u"Green"_s, u"Blue"_s});
    combo->setCurrentIndex(2);
    auto* tabs = new QTabWidget(&form);
    tabs->addTab(new QWidget, u"Heat"_s);
    tabs->setTabToolTip(0, u"Open"_s);
    auto* dock = new QDockWidget(u"Film Control"_s, &form);
    auto* toolButton = new QToolButton(dock);
    toolButton->setToolTip(u"Jump To"_s);
    toolButton->setStatusTip(u"Jump to a specific Position"_s);
    auto* menu = new QMenu(u"&Edit"_s, &form);
    QAction* action = menu->addAction(u"Open"_s);
    action->setToolTip(u"Export Picture"_s);
    action->setStatusTip(u"Export Picture"_s);
    (new TTAVOTranslator(&form))->ownerCreated();

    const struct {
        QString shown, expected;
    } texts[] = {
        {label->text(), u"Oeffnen"_s},
        {button->text(), u"Oeffnen"_s},
        {group->title(), u"Oeffnen"_s},
        {combo->itemText(0), u"Rot"_s},
        {combo->itemText(1), u"Green"_s},
        {combo->currentText(), u"Blau"_s},
        {tabs->tabText(0), u"Waerme"_s},
        {tabs->tabToolTip(0), u"Oeffnen"_s},
        {dock->windowTitle(), u"Filmsteuerung"_s},
        {toolButton->toolTip(), u"Springen"_s},
        {toolButton->statusTip(), u"Zur Position springen"_s},
        {menu->title(), u"&Bearbeiten"_s},
        {action->text(), u"Oeffnen"_s},
        {action->toolTip(), u"Bild exportieren"_s},
        {action->statusTip(), u"Bild exportieren"_s},
    };
    for (const auto& t : texts)
        EXPECT_EQ(t.shown, t.expected);
    EXPECT_EQ(combo->currentIndex(), 2);
}
