#pragma once

#include <QDBusConnection>
#include <QImage>
#include <QMutex>
#include <QObject>
#include <QStringList>
#include <QThread>

#include <memory>

namespace tavrilen::test {

class TestTrayWatcherObject;

// One entry of a tray item's menu as a panel reads it over com.canonical.dbusmenu.
struct TrayMenuEntry {
    int id = 0;
    QString label; // without "&" mnemonics
    bool separator = false;
    bool visible = true;
    bool enabled = true;
    bool hasSubmenu = false;
    QStringList shortcut; // e.g. {"Control", "Alt", "5"}
};

// A tray for the headless desktop: a StatusNotifierWatcher on the session bus (on its own
// connection and thread, so a tray icon of the same process can register too). Qt's tray icon
// registers with it as it would with a desktop's panel; a test then reads and clicks the item's
// menu over com.canonical.dbusmenu as a panel does.
class TestTrayHost {
public:
    struct Registration {
        QString service; // the item's bus name
        qint64 realtimeNs = 0; // when it registered (CLOCK_REALTIME)
    };

    TestTrayHost();
    ~TestTrayHost();

    // False when the watcher name is taken or the bus is missing.
    bool start();
    QList<Registration> registrations() const;
    // Waits (running the caller's events) until an item registers; the newest one or an empty
    // service when none did in time.
    Registration waitForItem(int timeoutMs, int alreadySeen = 0) const;

    // The top-level entries of the item's menu, in order. The calls run the caller's events
    // while they wait, so an item of the same process can answer.
    static QList<TrayMenuEntry> menu(const QString& service, int parentId = 0);
    // Tells the item its menu is about to open, as a panel does before it shows the menu (the
    // program then updates its entries).
    static bool aboutToShow(const QString& service, int id = 0);
    // Opens the submenu of the entry path (labels from the top), as a panel does, and answers
    // its entries; empty when a label is missing.
    static QList<TrayMenuEntry> openSubmenu(const QString& service, const QStringList& labels);
    // Opens the submenus of the path and clicks its last entry.
    static bool clickSubmenuItem(const QString& service, const QStringList& labels);
    // Sends "clicked" for the entry, as a panel does.
    static bool click(const QString& service, int id);
    // The labels of the item's menu, top level, without the "&" mnemonics.
    static QStringList menuLabels(const QString& service);
    // Clicks the menu entry with the label, as a panel does; false when there is none.
    static bool clickMenuItem(const QString& service, const QString& label);
    // The title of the item's tooltip, as a panel shows it on hover.
    static QString toolTipTitle(const QString& service);
    // The seconds a recording counter ("MM:SS" or "H:MM:SS") shows; -1 for any other text.
    static int seconds(const QString& counter);
    // The seconds the item's tooltip counter shows. A test waits for a count reached, never for
    // one exact count: on a busy machine a poll may come after the second it shows has passed.
    static int counterSeconds(const QString& service) { return seconds(toolTipTitle(service)); }
    // The theme icon the item names (its IconName), as a panel reads it.
    static QString iconName(const QString& service);
    // The pictures the item offers for its icon (its IconPixmap), ARGB32, as a panel reads them.
    static QList<QImage> iconPixmaps(const QString& service);
    // The process id behind a bus name.
    static qint64 processOf(const QString& service);

private:
    friend class TestTrayWatcherObject;
    void recordRegistration(const QString& service);

    mutable QMutex m_mutex;
    QList<Registration> m_registrations;
    QThread m_thread;
    TestTrayWatcherObject* m_watcher = nullptr;
    QString m_connectionName;
};

} // namespace tavrilen::test
