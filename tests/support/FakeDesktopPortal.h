#pragma once

#include <QDBusContext>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QObject>

namespace tavrilen::test {

// The desktop's settings portal on the test's session bus, answering the appearance's colour
// scheme (0 no preference, 1 dark, 2 light) as a desktop does, and announcing a change of it.
// Programs started while it runs read the desktop's appearance from it.
class FakeDesktopPortal : public QObject, protected QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.Settings")
public:
    explicit FakeDesktopPortal(uint colorScheme);
    ~FakeDesktopPortal() override;

    // False when the portal's name is taken or there is no session bus.
    bool start();
    void setColorScheme(uint colorScheme);
    // The bus name of the caller of the method being answered (of this object or of the portals
    // made on it); empty outside a call.
    QString callerName() const { return calledFromDBus() ? message().service() : QString(); }

public slots:
    QDBusVariant Read(const QString& nameSpace, const QString& key);

signals:
    void SettingChanged(const QString& nameSpace, const QString& key, const QDBusVariant& value);

private:
    uint m_colorScheme;
    bool m_started = false;
};

} // namespace tavrilen::test
