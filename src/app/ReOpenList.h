#pragma once

#include "platform/SettingsStore.h"

#include <QObject>
#include <QString>

#include <functional>

class QMenu;

namespace kinetra {

// The most recently opened films, kept as a ring of "Entry<slot>" values with "MaxCount" and
// "Latest" under a key of the user settings, and shown newest first as the items of a menu.
// Every call reads the settings anew, so instances of the same user share the list.
class TReOpenList : public QObject {
    Q_OBJECT
public:
    // Creates the missing values (a "MaxCount" already stored wins over `capacity`) and fills
    // `menu`, which must outlive the list. A "MaxCount" outside 1 to 100 counts as missing.
    TReOpenList(SettingsStore store, const QString& key, int capacity, QMenu* menu);

    // Records a film as the newest entry (moving it up when it is in the list) and refills the
    // menu. An empty path changes nothing.
    void Add(const QString& path);
    // The slot after `slot`: 0 after the last one; unless `strict`, also 0 when that slot holds
    // no entry.
    int NextSlot(int slot, bool strict = false) const;
    int Capacity() const { return m_capacity; }
    // Slot of the newest entry; -1 when the list is empty.
    int Latest() const;
    // The path of the entry chosen last.
    const QString& ChosenPath() const { return m_chosenPath; }

    // Called when the user chooses an entry; ChosenPath is its path.
    std::function<void()> OnChosen;

private:
    QString entryName(int slot) const;
    std::optional<QString> entry(int slot) const;
    void setEntry(int slot, const QString& path);
    void fillMenu();

    SettingsStore m_store;
    QString m_key;
    int m_capacity = 0;
    QMenu* m_menu = nullptr;
    QString m_chosenPath;
};

} // namespace kinetra
