#pragma once

#include <QDBusContext>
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

public slots:
    QDBusVariant Read(const QString& nameSpace, const QString& key);

signals:
    void SettingChanged(const QString& nameSpace, const QString& key, const QDBusVariant& value);

private:
    uint m_colorScheme;
    bool m_started = false;
};

} // namespace tavrilen::test
