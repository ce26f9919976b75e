/*
 * Keeps recently opened films in a ring of settings slots and mirrors them in a menu. Add writes
 * the slots and then has fillMenu rebuild the items; choosing one stores its path and calls
 * OnChosen. NextSlot defines the ring for both: strict steps go through the whole capacity, the
 * others wrap at the first slot without an entry.
 */
#include "app/ReOpenList.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QMenu>

namespace kinetra {

using namespace Qt::StringLiterals;

namespace {

const QString kMaxCount = u"MaxCount"_s;
const QString kEntry = u"Entry"_s;
const QString kLatest = u"Latest"_s;
// A damaged "MaxCount" must not make every Add walk millions of slots.
constexpr int kLargestCapacity = 100;

} // namespace

TReOpenList::TReOpenList(SettingsStore store, const QString& key, int capacity, QMenu* menu)
    : m_store(std::move(store))
    , m_key(key)
    , m_menu(menu) {
    // A stored 20 wins over the argument; a stored 0 or 500 is replaced by it, in the settings
    // too.
    const std::optional<int> stored = m_store.readUserInteger(m_key, kMaxCount);
    if (stored && *stored >= 1 && *stored <= kLargestCapacity) {
        m_capacity = *stored;
    } else {
        m_capacity = capacity;
        m_store.writeUserInteger(m_key, kMaxCount, capacity);
    }
    if (!m_store.readUserInteger(m_key, kLatest))
        m_store.writeUserInteger(m_key, kLatest, -1);
    fillMenu();
}

int TReOpenList::Latest() const {
    const int latest = m_store.readUserInteger(m_key, kLatest).value_or(-1);
    // A slot outside the ring (an edited file) counts as an empty list.
    return latest >= 0 && latest < m_capacity ? latest : -1;
}

QString TReOpenList::entryName(int slot) const {
    return kEntry + QString::number(slot);
}

std::optional<QString> TReOpenList::entry(int slot) const {
    return m_store.readUserString(m_key, entryName(slot));
}

void TReOpenList::setEntry(int slot, const QString& path) {
    m_store.writeUserString(m_key, entryName(slot), path);
}

int TReOpenList::NextSlot(int slot, bool strict) const {
    const int next = slot + 1;
    if (next >= m_capacity)
        return 0;
    if (!strict && !entry(next))
        return 0;
    return next;
}

void TReOpenList::Add(const QString& path) {
    if (path.isEmpty())
        return;
    const QString full = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    int found = -1;
    // Compares cleaned absolute paths, so "a/../b" finds the entry stored for "b".
    for (int slot = 0; slot < m_capacity; ++slot)
        if (entry(slot) == full)
            found = slot;
    const int latest = Latest();
    if (found < 0) {
        // Strict, because the next slot may still be empty. An empty list (-1) starts at slot 0,
        // and a full ring overwrites its oldest entry, the one right after the newest.
        const int slot = NextSlot(latest, true);
        setEntry(slot, full);
        m_store.writeUserInteger(m_key, kLatest, slot);
    } else if (found != latest && latest >= 0) {
        // Move the others down one slot towards the found one, so that they keep their order.
        int slot = found;
        // With A, B, C, D in slots 0 to 3 and D the newest, adding B again gives slot 1 C, slot 2
        // D and then slot 3 B; Latest stays 3. The step count bounds the walk should it never
        // reach the latest slot.
        for (int steps = 0; slot != latest && steps < m_capacity; ++steps) {
            const int next = NextSlot(slot);
            setEntry(slot, entry(next).value_or(QString()));
            slot = next;
        }
        setEntry(latest, full);
    }
    fillMenu();
}

void TReOpenList::fillMenu() {
    m_menu->clear();
    const int latest = Latest();
    if (latest < 0)
        return;
    int slot = latest;
    for (int count = 0; count < m_capacity; ++count) {
        // The slot after the newest holds the oldest entry. The walk goes from oldest to newest
        // and puts each item on top, which leaves the newest first.
        slot = NextSlot(slot);
        const std::optional<QString> path = entry(slot);
        if (!path)
            break;
        // The path travels in the action's data: the caption doubles "&" so that it shows.
        QString caption = *path;
        caption.replace(u'&', u"&&"_s);
        auto* action = new QAction(caption, m_menu);
        action->setData(*path);
        connect(action, &QAction::triggered, this, [this, action] {
            m_chosenPath = action->data().toString();
            if (OnChosen)
                OnChosen();
        });
        m_menu->insertAction(m_menu->actions().value(0), action);
        if (slot == latest)
            break;
    }
}

} // namespace kinetra
