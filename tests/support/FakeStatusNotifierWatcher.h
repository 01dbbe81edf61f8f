#pragma once

#include <QList>
#include <QMutex>
#include <QString>
#include <QStringList>
#include <QThread>

namespace tavrilen::test {

class FakeWatcherObject;

// One entry of a tray item's menu as a panel reads it over com.canonical.dbusmenu.
struct TrayMenuEntry {
    int id = 0;
    QString label;      // without "&" mnemonics
    bool separator = false;
    bool visible = true;
    bool enabled = true;
    bool hasSubmenu = false;
    QStringList shortcut; // e.g. {"Control", "Alt", "5"}
};

// A tray for the headless desktop: a StatusNotifierWatcher on the session bus, on its own
// connection and thread so that a tray icon of the same process registers with it as with a
// panel. Tests read and click the item's menu the way a panel does.
class FakeStatusNotifierWatcher {
public:
    FakeStatusNotifierWatcher();
    ~FakeStatusNotifierWatcher();

    // False when the watcher's name is taken or there is no session bus.
    bool start();
    // Runs the caller's events until an item has registered; its bus name, or empty.
    QString waitForItem(int timeoutMs) const;

    // The top-level entries of the item's menu, in order.
    static QList<TrayMenuEntry> menu(const QString& service);
    // Sends "clicked" for the entry, as a panel does.
    static bool click(const QString& service, int id);

private:
    friend class FakeWatcherObject;
    void recordItem(const QString& service);

    mutable QMutex m_mutex;
    QStringList m_items;
    QThread m_thread;
    FakeWatcherObject* m_watcher = nullptr;
};

} // namespace tavrilen::test
