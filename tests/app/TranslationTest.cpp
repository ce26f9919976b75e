/*
 * Checks that a language file reaches the texts users see in the windows, dialogs, menus and
 * charts. The fixture swaps the user dialogs for recording ones and writes language and settings
 * files into a temporary folder. Two tests go through the main window, one puts a table in place
 * by hand and walks a small form. The last one runs the same tour of windows twice: the first pass
 * logs the texts the table lacks, and the second uses a language file built from that log. The
 * table, the user dialogs and the film texts are shared by the whole process, so their order of
 * replacement and their reset matter.
 */
#include "app/AboutBox.h"
#include "app/CanvasFilm.h"
#include "app/MDIChild.h"
#include "app/MainWindow.h"
#include "app/UiText.h"
#include "app/UserDialogs.h"
#include "common/PropTrans.h"
#include "common/TAVOTranslator.h"
#include "film/ElementCourse.h"
#include "picture/CourseData.h"
#include "picture/FilmCanvas.h"
#include "picture/FilmMaster.h"
#include "picture/FilmTexts.h"
#include "platform/CommonServices.h"
#include "platform/SettingsStore.h"
#include "tools/FormCourse.h"
#include "tools/FormFilmProperties.h"
#include "tools/FormJump.h"
#include "tools/FormMouldResult.h"
#include "tools/FormProgress.h"
#include "tools/FormTimeDepthMap.h"
#include "tools/WidgetTranslation.h"
#include "writers/FIDWriter.h"

#include "FakeFilm.h"
#include "QtPrinters.h"

#include <QAbstractButton>
#include <QAction>
#include <QChart>
#include <QChartView>
#include <QComboBox>
#include <QDialog>
#include <QDockWidget>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QPushButton>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QToolBar>
#include <QToolButton>

#include <gtest/gtest.h>

using namespace kinetra;
using namespace Qt::StringLiterals;
using kinetra::test::FakeFilm;

namespace {

// Each line is a key, a tab and its translation. A bar splits a key and its translation into a
// tooltip half and a status tip half. "Green" is left out on purpose of the colours, so that a
// text without an entry can be seen to stay as it is.
const QByteArray kGerman = "&Edit\t&Bearbeiten\n"
                           "Jump To|Jump to a specific Position\tSpringen|Zur Position springen\n"
                           "Jump To ...\tSpringen zu ...\n"
                           "Calculation in Progress\tBerechnung\n"
                           "Open\tOeffnen\nRed\tRot\nBlue\tBlau\nHeat\tWaerme\n"
                           "Film Control\tFilmsteuerung\nExport Picture\tBild exportieren\n";

class TranslationTest : public ::testing::Test {
protected:
    // The dialogs replaced here are kept in m_previous, because TearDown has to hand them back to
    // the process. Sleep is replaced by a function that returns at once, so calls the master makes
    // to it cost no time.
    void SetUp() override {
        m_previous = SetUserDialogs(std::make_unique<TRecordingDialogs>());
        m_master.Sleep = [](int) {};
        InstallWidgetTranslation();
    }
    // Runs for every test here, also for those that never started the services. The environment
    // variable must go, since it names a file in a folder that is deleted with the fixture.
    void TearDown() override {
        StopCommonServices();
        qunsetenv("KINETRA_MACHINE_CONFIG");
        SetUserDialogs(std::move(m_previous));
    }

    // Returns the full path, also when opening failed, which is noted as a test failure without
    // stopping the test. The file is closed when the function returns, so a caller can read the
    // bytes straight away.
    QString write(const QString& name, const QByteArray& bytes) const {
        QFile file(m_dir.filePath(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return file.fileName();
    }
    // The translation service as the viewer starts it, on a machine settings file of `contents`.
    void startServices(const QByteArray& contents) const {
        // The variable has to be set before the SettingsStore of the next line is built, which is
        // to find the new file.
        qputenv("KINETRA_MACHINE_CONFIG", QFile::encodeName(write(u"machine.ini"_s, contents)));
        StartCommonServices(SettingsStore());
    }
    // Every film name yields a FakeFilm, whatever the file holds, so a test can open an empty
    // file.
    std::unique_ptr<TFormMainKinetra> mainWindow() {
        return std::make_unique<TFormMainKinetra>(
            m_master, [](const QString& fileName) -> std::unique_ptr<TDocumentFilm> {
                return std::make_unique<FakeFilm>(fileName, 3);
            });
    }

    // Declared first and so destroyed last, after the members that may still refer to files in it.
    QTemporaryDir m_dir;
    TFilmMaster m_master;
    std::unique_ptr<TUserDialogs> m_previous;
};

} // namespace

TEST_F(TranslationTest, TheMainWindowLoadsTheLanguageFileOfItsMachineSetting) {
    // Written once for both rounds. In the second round the file still exists but no setting names
    // it, so the English texts must come back.
    const QString lan = write(u"German.lan"_s, kGerman);
    for (const bool configured : {true, false}) {
        SCOPED_TRACE(configured ? "configured" : "not configured");
        startServices(configured ? "[Software\\ORB-Software\\TAVO5]\nLanFile=" + lan.toUtf8() + "\n"
                                 : QByteArray());
        // Until the main window says where to look, the program's own setting is asked.
        EXPECT_EQ(TranslateText(u"&Edit"_s), u"&Edit"_s);
        // The window must be built before the two dialogs below: the check above shows that texts
        // are still untranslated up to this point, and the dialogs take their titles when they are
        // constructed.
        auto window = mainWindow();
        QAction* jump = window->Command(u"actJumpTo"_s);
        // The toolbar makes its own button for the action, so its tooltip is checked apart from
        // the action's.
        const QWidget* jumpButton =
            window->findChild<QToolBar*>(u"ToolBar"_s)->widgetForAction(jump);
        const TFormJump jumpDialog(u"Jump To ..."_s, 40010, 40000, 40000);
        const TFormProgress progress;
        // The texts are copied here, while the window and dialogs exist, each beside its German
        // and its English form. "Jump To|Jump to a specific Position" is checked in halves, the
        // first as tooltip and the second as status tip.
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
        // Ends this round's services so that the next round starts them again with the other
        // settings file.
        StopCommonServices();
    }
}

// Covers the main window, a film window and three dialogs, each of which must own exactly one
// translator with the expected tag.
TEST_F(TranslationTest, EveryWindowHasOneTranslator) {
    auto window = mainWindow();
    // The file is empty, which is enough because the film is a FakeFilm. The size check is an
    // ASSERT since front() is called on the list below.
    window->OpenFilm(write(u"wall.fid"_s, {}), {});
    ASSERT_EQ(window->Children().size(), 1u);
    TAboutBox::ShowAbout(u"1.2.3.4"_s, false);
    // The test takes over the box that ShowAbout made and deletes it at the end.
    const std::unique_ptr<TAboutBox> about(TAboutBox::Current());
    const TFormJump jump(u"Jump To ..."_s, 40010, 40000, 40000);
    const TFormProgress progress;
    const std::pair<const QWidget*, int> windows[] = {
        {window.get(), 1}, {window->Children().front(), 0}, {about.get(), 0}, {&jump, 0},
        {&progress, 0},
    };
    for (const auto& [form, tag] : windows) {
        // Only direct children count. A recursive search from the main window would also find
        // translators of windows nested in it.
        const auto translators = form->findChildren<TTAVOTranslator*>(Qt::FindDirectChildrenOnly);
        ASSERT_EQ(translators.size(), 1) << form->objectName().toStdString();
        EXPECT_EQ(translators.front()->Tag(), tag) << form->objectName().toStdString();
    }
}

TEST_F(TranslationTest, TheWalkReachesWhatWidgetsShow) {
    // Builds the table without the services. The reader is empty and the path lies in a folder
    // this test never makes, so the entries come from the file loaded in the next line.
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
    // Selecting the last item before the walk lets the test check that items are changed in place:
    // "Blue" becomes "Blau" and the index stays 2.
    combo->setCurrentIndex(2);
    auto* tabs = new QTabWidget(&form);
    tabs->addTab(new QWidget, u"Heat"_s);
    tabs->setTabToolTip(0, u"Open"_s);
    auto* dock = new QDockWidget(u"Film Control"_s, &form);
    // Sits inside the dock rather than directly in the form, so the walk has to go deeper than one
    // level.
    auto* toolButton = new QToolButton(dock);
    // Tooltip and status tip are the two halves of one key with a bar. The action below has the
    // same text in both, and its key in the table has no bar.
    toolButton->setToolTip(u"Jump To"_s);
    toolButton->setStatusTip(u"Jump to a specific Position"_s);
    auto* menu = new QMenu(u"&Edit"_s, &form);
    QAction* action = menu->addAction(u"Open"_s);
    action->setToolTip(u"Export Picture"_s);
    action->setStatusTip(u"Export Picture"_s);
    (new TTAVOTranslator(&form))->ownerCreated();

    // Read after ownerCreated() has run the walk. The widgets had to exist by then to be reached.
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

namespace {

// Every text a user sees in the windows and dialogs below, with the dialogs' titles, filters
// and messages as the recording dialogs saw them.
class ShownTexts {
public:
    // Collects the title and texts of the widgets below the root. isVisibleTo asks whether a
    // widget would show if the root did, so a dialog that was never shown can be collected, while
    // widgets hidden on their own are left out.
    void addWidget(const QWidget& root) {
        add(root.windowTitle());
        for (const QWidget* w : root.findChildren<QWidget*>()) {
            if (!w->isVisibleTo(&root) && w != &root)
                continue;
            if (const auto* label = qobject_cast<const QLabel*>(w))
                add(label->text());
            else if (const auto* button = qobject_cast<const QAbstractButton*>(w))
                add(button->text());
            else if (const auto* group = qobject_cast<const QGroupBox*>(w))
                add(group->title());
            else if (const auto* tabs = qobject_cast<const QTabWidget*>(w))
                for (int i = 0; i < tabs->count(); ++i)
                    add(tabs->tabText(i));
            else if (const auto* combo = qobject_cast<const QComboBox*>(w))
                for (int i = 0; i < combo->count(); ++i)
                    add(combo->itemText(i));
            else if (const auto* table = qobject_cast<const QTableWidget*>(w))
                for (int i = 0; i < table->columnCount(); ++i)
                    add(table->horizontalHeaderItem(i)->text());
            else if (const auto* view = qobject_cast<const QChartView*>(w))
                addChart(*view->chart());
        }
        // The loop above has no branch for menus, so they are collected here, whether open or not.
        // The search is recursive and includes submenus.
        for (const QMenu* menu : root.findChildren<QMenu*>())
            addMenu(*menu);
    }
    // Takes one level: a submenu gives the text of its entry here, but its own actions need
    // another call.
    void addMenu(const QMenu& menu) {
        add(menu.title());
        for (const QAction* action : menu.actions())
            if (!action->isSeparator() && action->isVisible())
                add(action->text());
    }
    void addChart(const QChart& chart) {
        add(chart.title());
        for (const QAbstractAxis* axis : chart.axes())
            add(axis->titleText());
        for (const QAbstractSeries* series : chart.series())
            add(series->name());
    }
    void addDialogs(const TRecordingDialogs& dialogs) {
        // Each entry holds the title first and the filter second.
        for (const QStringList& save : dialogs.SaveDialogs) {
            add(save[0]);
            addFilter(save[1]);
        }
        for (const QString& filter : dialogs.OpenFilters)
            addFilter(filter);
        for (const QString& message : dialogs.Messages)
            add(message);
    }
    // A filter alternates descriptions and patterns, split by bars, so every second part is a text
    // for users. The part from " (" on is cut off: "Pictures (*.png)|*.png" adds "Pictures".
    void addFilter(const QString& filter) {
        const QStringList parts = filter.split(u'|');
        for (qsizetype i = 0; i < parts.size(); i += 2)
            add(parts[i].section(u" ("_s, 0, 0));
    }
    // Blank texts are dropped here, so callers need not check for them.
    void add(const QString& text) {
        if (!text.trimmed().isEmpty())
            m_texts << text;
    }
    // Texts with words outside the marks of the test language, the data of the fixture (its
    // folder) and the units left out.
    QStringList untranslated(const QString& folder) const {
        // Matches a pair of marks with no other mark between them, which makes it find the
        // innermost pair.
        static const QRegularExpression marked(u"‹[^‹›]*›"_s);
        // Two or more plain letters make a word. Single letters, digits and signs pass, which the
        // names "W1" and "L1" of the test film rely on.
        static const QRegularExpression word(u"[A-Za-z]{2,}"_s);
        static const QStringList units = {u"cm"_s,  u"in"_s,  u"kg"_s,  u"lb"_s,  u"ft"_s,
                                          u"hPa"_s, u"psi"_s, u"mm"_s,  u"Btu"_s, u"asc"_s,
                                          u"bmp"_s, u"png"_s, u"svg"_s, u"pdf"_s, u"avi"_s,
                                          u"fid"_s, u"txt"_s, u"tmp"_s, u"dat"_s, u"fex"_s};
        // Dates name their months in the system's language, as the locale gives them.
        QStringList known = units;
        for (int month = 1; month <= 12; ++month)
            known << QLocale().monthName(month, QLocale::ShortFormat);
        QStringList found;
        for (const QString& text : m_texts) {
            // Works on a copy, because the full text is reported later. The folder goes first, as
            // its path may hold words of its own.
            QString rest = QString(text).remove(folder);
            // Marked texts hold marked ones ("‹%s above›" filled): innermost first.
            for (qsizetype before = -1; before != rest.size();) {
                // Repeats until a round removes nothing. "‹‹Heat› above›" becomes "‹ above›", then
                // empty, and the third round finds the size unchanged and stops. The start value
                // -1 makes sure of a first round.
                before = rest.size();
                rest.remove(marked);
            }
            QRegularExpressionMatchIterator words = word.globalMatch(rest);
            while (words.hasNext())
                if (!known.contains(words.next().captured())) {
                    // One unknown word is enough to report the text, in full and once.
                    found << text;
                    break;
                }
        }
        found.removeDuplicates();
        return found;
    }

private:
    QStringList m_texts;
};

// Hourly steps of a wall whose title and names hold no words, so that only the program's own
// texts can show unmarked words.
QString writeMarkedFilm(const QString& path) {
    FIDFilm film;
    film.Title = u"W1"_s;
    film.SetLayers({{u"L1"_s, 2, 2, 1200, 0x00C0C0C0}, {u"L2"_s, 20, 8, 1800, 0x003050B0}});
    // 48 steps at hours 0 to 47, which is why the total below is 47.
    for (int h = 0; h < 48; ++h)
        film.AddStep(h, 5 + h % 10, 30, 60 + h % 30);
    film.TotalHours = 47;
    film.StartDate = 36892;
    WriteFIDFile(path, film);
    return path;
}

} // namespace

// #30: every text of the properties dialog, the film's pop-up menu, the course window, the
// mould-risk result window, the time-depth map and the save dialogs passes the language table:
// a language file that marks every text the program asked for marks every text shown.
TEST_F(TranslationTest, EveryShownTextPassesTheLanguageTable) {
    // The marks in the file name keep "wall" from counting as an untranslated word where a title
    // shows the name.
    const QString film = writeMarkedFilm(m_dir.filePath(u"‹wall›.fid"_s));
    // Opens each window and dialog once and collects its texts. Both passes must run the same
    // code, so that what the second shows was asked for in the first. A failed ASSERT in here
    // leaves the lambda, not the test.
    const auto showEverything = [&](ShownTexts& shown) {
        // The plain pointer stays usable after ownership has passed on, until the next
        // SetUserDialogs call replaces the object.
        auto* dialogs = new TRecordingDialogs;
        SetUserDialogs(std::unique_ptr<TUserDialogs>(dialogs));
        // Done again in each pass, after that pass's table has been put in place, so that the film
        // texts come from it.
        TranslateFilmTexts(TranslateUiText);
        TFormMainKinetra window(m_master, CreateDocumentFilm);
        window.show();
        window.OpenFilm(film, {});
        TMDIChild* child = window.ActiveChild();
        ASSERT_NE(child, nullptr);
        TFilmCanvas& canvas = *child->Canvas().FilmCanvas();

        TFormFilmProperties properties(canvas);
        shown.addWidget(properties);
        shown.addMenu(*window.findChild<QMenu*>(u"ppmFilm"_s));
        // addMenu does not go into submenus, so those of the film's pop-up menu are added one by
        // one.
        for (const QMenu* sub : window.findChild<QMenu*>(u"ppmFilm"_s)->findChildren<QMenu*>())
            shown.addMenu(*sub);

        TCourseData course;
        TSilentProgress silent;
        ASSERT_TRUE(course.Collect(canvas, 3, silent));
        QStringList courseDialogs;
        TFormCourse::Dialogs hooks;
        hooks.SaveFileName = [&](const QString& title, const QString& filter, const QString&,
                                 const QString&) {
            // Title and filter are stored in turn, and the loop further down reads them back in
            // pairs.
            courseDialogs << title << filter;
            return m_dir.filePath(u"‹course›.txt"_s);
        };
        hooks.ShowMessage = [&](const QString& text) { shown.add(text); };
        TFormCourse courseWindow(course, hooks, {});
        courseWindow.ExportPicture();
        courseWindow.ExportCourse();
        shown.addWidget(courseWindow);
        for (qsizetype i = 0; i + 1 < courseDialogs.size(); i += 2) {
            shown.add(courseDialogs[i]);
            shown.addFilter(courseDialogs[i + 1]);
        }

        TElementCourse element;
        ASSERT_TRUE(element.Collect(*canvas.Source, 3));
        // The element is moved into the evaluation and must not be used after this line.
        TFormMouldResult result(MouldRiskResult::Evaluate(std::move(element), MouldRiskChoice()));
        result.AskExportPath = [&](const QString& title, const QString& filter, const QString&,
                                   const QString&) {
            shown.add(title);
            shown.addFilter(filter);
            return QString();
        };
        result.ExportAssessment();
        shown.addWidget(result);

        window.Command(u"actTimeDepthMap"_s)->trigger();
        // The command gives no handle to the map, so it is found by object name. The cast gives
        // null both when nothing is found and when the type differs, which the next check catches.
        auto* map =
            dynamic_cast<TFormTimeDepthMap*>(child->findChild<QWidget*>(u"FormTimeDepthMap"_s));
        ASSERT_NE(map, nullptr);
        map->Export();
        // Not a time the map could draw from, and in marks so that the entry itself does not count
        // as untranslated.
        map->From()->setText(u"‹never›"_s);
        map->Draw();
        shown.addWidget(*map);
        // A picture name the export refuses, said in a message.
        dialogs->FileToSave = m_dir.filePath(u"‹picture›.txt"_s);
        for (const char* command : {"actExportPicture", "actExportProfile", "actExportAVI"})
            window.Command(QString::fromLatin1(command))->trigger();
        window.Command(u"actOpen"_s)->trigger();
        // Reads the recorded lists once, so it has to follow the last command that opens a dialog.
        shown.addDialogs(*dialogs);
        child->close();
    };

    // The first pass records what the program asks the table for.
    SetLogMissingTexts(true);
    // This table has no language file, so the texts asked for end up in its list of missing ones.
    SetPropTrans(std::make_unique<TPropTrans>(TPropTrans::MachineValueReader(),
                                              m_dir.filePath(u"nowhere/kinetra"_s)));
    ShownTexts first;
    showEverything(first);
    QByteArray language;
    for (const QString& text : PropTrans()->missingTexts()) {
        // Tab and newline separate the fields and lines of a language file, so a text with either
        // cannot be a key in it.
        if (text.contains(u'\n') || text.contains(u'\t'))
            continue;
        // Each half gets its own marks, since the halves are shown apart: "Jump To|Jump to a
        // specific Position" becomes "‹Jump To›|‹Jump to a specific Position›".
        QStringList halves = text.split(u'|');
        for (QString& half : halves)
            half = u'‹' + half + u'›';
        language += (text + u'\t' + halves.join(u'|') + u'\n').toUtf8();
    }
    SetLogMissingTexts(false);

    auto table = std::make_unique<TPropTrans>(TPropTrans::MachineValueReader(),
                                              m_dir.filePath(u"nowhere/kinetra"_s));
    table->LoadLanguageFile(write(u"Marks.lan"_s, language));
    SetPropTrans(std::move(table));
    ShownTexts second;
    showEverything(second);
    // Comparing with an empty list makes a failure print the texts that were missed.
    EXPECT_EQ(second.untranslated(m_dir.path()), QStringList());
    // The table goes first, then the film texts are made again without it. Otherwise they would
    // keep their marks for later tests in this process.
    SetPropTrans(nullptr);
    TranslateFilmTexts(TranslateUiText);
}
