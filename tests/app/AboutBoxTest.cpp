/*
 * Tests the two forms of the about box: the splash form, opened with false, and the modal form,
 * opened with true. The fixture swaps in recording dialogs, so a clicked homepage is noted instead
 * of opened. Closing is checked through TAboutBox::Current() after pending deletions have been
 * carried out.
 */
#include "app/AboutBox.h"

#include "app/AboutPicture.h"
#include "app/UserDialogs.h"

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace kinetra;
using namespace Qt::StringLiterals;

namespace {

struct AboutBoxFixture : ::testing::Test {
    AboutBoxFixture() {
        auto recorder = std::make_unique<TRecordingDialogs>();
        // The raw pointer is taken before ownership moves to SetUserDialogs, so tests can still
        // set answers and read what was recorded.
        dialogs = recorder.get();
        previous = SetUserDialogs(std::move(recorder));
    }
    ~AboutBoxFixture() override {
        // A test that stops early can leave a box open; it must not reach the next test.
        if (TAboutBox* box = TAboutBox::Current())
            delete box;
        SetUserDialogs(std::move(previous));
        qunsetenv("KINETRA_MACHINE_CONFIG");
    }
    // Deferred deletions normally wait for the event loop, which these tests don't run, so they
    // are delivered by hand before Current() is checked.
    static void flushDeletes() { QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

    TRecordingDialogs* dialogs = nullptr;
    std::unique_ptr<TUserDialogs> previous;
};

} // namespace

TEST_F(AboutBoxFixture, SplashShowsThePictureUntilTheWindowIsReady) {
    TAboutBox::ShowAbout(u"1.2.3.4"_s, false);
    TAboutBox* splash = TAboutBox::Current();
    ASSERT_NE(splash, nullptr);
    EXPECT_TRUE(splash->isVisible());
    EXPECT_EQ(splash->size(), QSize(286, 185));
    EXPECT_FALSE(splash->btnOK->isVisible());
    EXPECT_EQ(splash->lblVersion->text(), u"Version 1.2.3.4"_s);
    EXPECT_EQ(splash->lblPID->text(),
              u"PID: "_s + QString::number(QCoreApplication::applicationPid()));
    EXPECT_FALSE(splash->lblHomepage->isVisible());

    // The about command does nothing while the splash screen is open.
    TAboutBox::ShowAbout(u"1.2.3.4"_s, true);
    EXPECT_EQ(TAboutBox::Current(), splash);
    EXPECT_FALSE(splash->isModal());

    TAboutBox::CloseSplash();
    flushDeletes();
    EXPECT_EQ(TAboutBox::Current(), nullptr);
}

TEST_F(AboutBoxFixture, AboutBoxWaitsForOk) {
    TAboutBox::ShowAbout(u"-1"_s, true);
    TAboutBox* box = TAboutBox::Current();
    ASSERT_NE(box, nullptr);
    // The main window takes no clicks meanwhile. // #30
    EXPECT_EQ(box->windowModality(), Qt::ApplicationModal);
    EXPECT_EQ(QApplication::activeModalWidget(), box);
    EXPECT_EQ(box->size(), QSize(286, 216));
    EXPECT_EQ(box->imgPanel->size(), QSize(286, 216));
    EXPECT_TRUE(box->btnOK->isVisible());
    EXPECT_EQ(box->lblVersion->text(), u"Version -1"_s);
    // CloseSplash leaves the modal form alone; just the OK click below closes it.
    TAboutBox::CloseSplash();
    flushDeletes();
    EXPECT_EQ(TAboutBox::Current(), box);
    box->btnOK->click();
    flushDeletes();
    EXPECT_EQ(TAboutBox::Current(), nullptr);
}

TEST_F(AboutBoxFixture, HomepageFromTheMachineSettingsOpensAndCloses) {
    QTemporaryDir dir;
    const QString machine = dir.filePath(u"machine.ini"_s);
    QFile file(machine);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("[Software\\ORB-Software\\Kinetra]\nHomepage=https://example.org/kinetra\n");
    // Closed before the box is shown, so that the buffered text is on disk when the settings are
    // read.
    file.close();
    qputenv("KINETRA_MACHINE_CONFIG", QFile::encodeName(machine));

    // The failing answer comes first: the box has to stay open then, and go in the second pass.
    for (bool opens : {false, true}) {
        dialogs->DocumentOpens = opens;
        TAboutBox::ShowAbout(u"1.0.0.0"_s, true);
        TAboutBox* box = TAboutBox::Current();
        ASSERT_NE(box, nullptr);
        ASSERT_TRUE(box->lblHomepage->isVisible());
        QMouseEvent click(QEvent::MouseButtonRelease, QPointF(2, 2), QPointF(2, 2), Qt::LeftButton,
                          Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(box->lblHomepage, &click);
        flushDeletes();
        EXPECT_EQ(dialogs->Documents.last(), u"https://example.org/kinetra"_s);
        // Only a page that opened closes the box.
        EXPECT_EQ(TAboutBox::Current() == nullptr, opens);
    }
}
