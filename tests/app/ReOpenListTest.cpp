/*
 * Checks the list of recently opened films: a ring of numbered entries in the user's settings,
 * shown newest first as the actions of a menu. The tests add films and then compare two views of
 * the result, the stored keys and the paths carried by the menu's actions. Store and menu belong
 * to the fixture and outlive the lists built over them, so a test that plants a capacity has to
 * write it before calling makeList.
 */
#include "app/ReOpenList.h"

#include <QAction>
#include <QMenu>
#include <QSettings>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace kinetra;
using namespace Qt::StringLiterals;

namespace {

const QString kKey = u"\\Software\\ORB-Software\\Kinetra\\ReOpen"_s;

struct ReOpenListFixture : ::testing::Test {
    QTemporaryDir dir;
    QMenu menu;
    SettingsStore store{dir.filePath(u"machine.ini"_s), dir.filePath(u"user.ini"_s)};

    std::unique_ptr<TReOpenList> makeList(int capacity = 10) {
        return std::make_unique<TReOpenList>(store, kKey, capacity, &menu);
    }
    QString film(int number) const { return dir.filePath(u"film %1.fid"_s.arg(number)); }
    // Reads the path from the action's data, because the text has its ampersands doubled for
    // display.
    QStringList menuPaths() const {
        QStringList paths;
        for (const QAction* action : menu.actions())
            paths << action->data().toString();
        return paths;
    }
    QStringList films(std::initializer_list<int> numbers) const {
        QStringList paths;
        for (int number : numbers)
            paths << film(number);
        return paths;
    }
    QByteArray userFile() const {
        QFile file(store.userFile());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
};

} // namespace

TEST_F(ReOpenListFixture, EmptySettingsGetTheirValues) {
    const auto list = makeList();
    // Building the list over an empty store already writes both keys. -1 means that no slot is
    // filled yet, so the first film goes to slot 0.
    EXPECT_EQ(store.readUserInteger(kKey, u"MaxCount"_s), 10);
    EXPECT_EQ(store.readUserInteger(kKey, u"Latest"_s), -1);
    EXPECT_TRUE(menu.actions().isEmpty());
}

TEST_F(ReOpenListFixture, ElevenFilmsOverwriteTheOldest) {
    auto list = makeList();
    for (int i = 1; i <= 11; ++i)
        list->Add(film(i));
    // Films 1 to 10 fill slots 0 to 9; the eleventh wraps round to slot 0 and replaces film 1.
    EXPECT_EQ(store.readUserString(kKey, u"Entry0"_s), film(11));
    EXPECT_EQ(store.readUserInteger(kKey, u"Latest"_s), 0);
    EXPECT_EQ(menuPaths(), films({11, 10, 9, 8, 7, 6, 5, 4, 3, 2}));
    // The next run of the program sees the same list.
    list.reset();
    QMenu other;
    TReOpenList again(store, kKey, 10, &other);
    EXPECT_EQ(other.actions().size(), 10);
    EXPECT_EQ(other.actions().value(0)->data().toString(), film(11));
}

TEST_F(ReOpenListFixture, AFilmAddedAgainMovesToTheTop) {
    auto list = makeList(4);
    for (int i = 1; i <= 3; ++i)
        list->Add(film(i));
    list->Add(film(1));
    EXPECT_EQ(menuPaths(), films({1, 3, 2}));
    // Across the end of a full ring.
    list->Add(film(4));
    // After film 4 the ring of four holds 4, 1, 3, 2 from the newest down, so film 5 pushes out
    // film 2.
    list->Add(film(5));
    EXPECT_EQ(menuPaths(), films({5, 4, 1, 3}));
    // Film 3 is now the oldest entry; moving it up must neither drop another film nor list it
    // twice.
    list->Add(film(3));
    EXPECT_EQ(menuPaths(), films({3, 5, 4, 1}));

    // Adding the film that is already on top leaves the settings file the same byte for byte.
    const QByteArray before = userFile();
    list->Add(film(3));
    EXPECT_EQ(userFile(), before);
    EXPECT_EQ(menuPaths(), films({3, 5, 4, 1}));
}

TEST_F(ReOpenListFixture, PathsAreKeptInFullAndExactly) {
    auto list = makeList();
    const QString ampersand = dir.filePath(u"R&D/wall &1.fid"_s);
    // The dots are resolved in the text of the path alone; none of these folders or films exists
    // on disk.
    list->Add(dir.path() + u"/sub/../R&D/./wall &1.fid"_s);
    list->Add(dir.filePath(u"WALL.fid"_s));
    list->Add(dir.filePath(u"wall.fid"_s)); // letter case counts
    // An empty path adds nothing, hence three entries. Index 2 is the first film added, as the
    // newest comes first.
    list->Add({});
    ASSERT_EQ(menu.actions().size(), 3);
    QAction* chosen = menu.actions().value(2);
    // A single ampersand would mark a shortcut letter in a Qt menu, so the text doubles it while
    // the chosen path keeps one.
    EXPECT_EQ(chosen->text(), QString(ampersand).replace(u"&"_s, u"&&"_s));
    QString opened;
    list->OnChosen = [&] { opened = list->ChosenPath(); };
    chosen->trigger();
    EXPECT_EQ(opened, ampersand);
}

TEST_F(ReOpenListFixture, StoredCapacityWinsUnlessDamaged) {
    const struct {
        const char* stored;
        int capacity;
    } cases[] = {{"5", 5}, {"0", 10}, {"-3", 10}, {"999999999", 10}, {"many", 10}};
    for (const auto& c : cases) {
        QFile::remove(store.userFile());
        store.writeUserString(kKey, u"MaxCount"_s, QString::fromLatin1(c.stored));
        const auto list = makeList(10);
        EXPECT_EQ(list->Capacity(), c.capacity) << c.stored;
        // A value that is not usable is also replaced in the store by the capacity passed in.
        EXPECT_EQ(store.readUserInteger(kKey, u"MaxCount"_s), c.capacity) << c.stored;
    }
}

TEST_F(ReOpenListFixture, DamagedRingStillWorks) {
    // A newest slot outside the ring, and a hole in the entries.
    store.writeUserInteger(kKey, u"MaxCount"_s, 3);
    // A capacity of 3 gives slots 0 to 2, so 7 points at none of them and the menu stays empty
    // although two entries hold films.
    store.writeUserInteger(kKey, u"Latest"_s, 7);
    store.writeUserString(kKey, u"Entry0"_s, film(1));
    store.writeUserString(kKey, u"Entry2"_s, film(2));
    auto list = makeList();
    EXPECT_TRUE(menu.actions().isEmpty());
    list->Add(film(3));
    EXPECT_EQ(menuPaths(), films({3}));
    // Latest changes in the store while the list is alive; the next film added must still come
    // first.
    store.writeUserInteger(kKey, u"Latest"_s, 2);
    list->Add(film(1));
    EXPECT_FALSE(menuPaths().isEmpty());
    EXPECT_EQ(menuPaths().value(0), film(1));
}
