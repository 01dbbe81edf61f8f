#pragma once

#include <QDBusObjectPath>
#include <QMap>
#include <QObject>
#include <QString>
#include <QVariantMap>

#include <cstdint>
#include <functional>

class TRDesktopPortal;

// The program's hot keys as the desktop's own shortcuts, through the desktop portal's
// GlobalShortcuts (a Wayland session gives no program the keyboard of another's window). Each
// shortcut goes to the desktop with its description and preferred trigger; the desktop keeps the
// user's bindings (in its own settings) and tells the program when one is pressed. The session
// keeps one token across runs: desktops name the program's shortcuts after it (KDE keeps them in
// its shortcut settings under that name), so a fresh token would lose the user's bindings.
class TRPortalGlobalShortcuts : public QObject {
    Q_OBJECT
public:
    using Task = std::function<void()>;
    static inline const QString sessionToken = QStringLiteral("tavrilen");

    explicit TRPortalGlobalShortcuts(TRDesktopPortal& portal, QObject* parent = nullptr);
    ~TRPortalGlobalShortcuts() override;

    // Adds (or changes) a shortcut; the desktop hears of the set once the current turn of the
    // event loop is over, so a whole set of keys makes one session.
    void setShortcut(const QString& id, const QString& description, std::uint16_t keyCode, std::uint64_t modifierMask,
                     Task task);
    void removeShortcut(const QString& id);
    bool hasShortcut(const QString& id) const { return m_shortcuts.contains(id); }

    // The trigger the desktop is asked for, in the shortcut format of the portal ("CTRL+ALT+5");
    // empty for a key without a name.
    static QString trigger(std::uint16_t keyCode, std::uint64_t modifierMask);
    // What the desktop bound, by shortcut id, as it describes the triggers ("Ctrl+Alt+5"); known
    // once the session is made.
    QMap<QString, QString> boundTriggers() const { return m_bound; }
    bool isBound() const { return !m_session.isEmpty(); }

signals:
    // The desktop made the session and said which triggers it bound.
    void bound();

private slots:
    void activated(const QDBusObjectPath& session, const QString& id, qulonglong timestamp, const QVariantMap& options);

private:
    struct Shortcut {
        QString description;
        QString trigger;
        Task task;
    };

    void scheduleUpdate();
    void update();
    void list();
    void closeSession();
    void createSession();

    TRDesktopPortal& m_portal;
    QMap<QString, Shortcut> m_shortcuts;
    QMap<QString, QString> m_bound;
    QString m_session;
    bool m_updateScheduled = false;
    // A session is being made or closed; a change came meanwhile.
    bool m_changing = false;
    bool m_changeAgain = false;
    bool m_listening = false;
};
