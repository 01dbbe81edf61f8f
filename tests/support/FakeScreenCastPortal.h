#pragma once

#include <QDBusAbstractAdaptor>
#include <QDBusObjectPath>
#include <QList>
#include <QVariantMap>

namespace tavrilen::test {

// The desktop portal's ScreenCast on the test's session bus, beside the settings of the
// FakeDesktopPortal it is made on (before that portal starts): it offers monitor and window casts
// with every cursor mode, makes sessions, takes the sources chosen, and answers Start as a desktop
// whose user dismissed its chooser (1) or that refused the cast (2). What the program asked for is
// kept, to be checked.
class FakeDesktopPortal;

class FakeScreenCastPortal : public QDBusAbstractAdaptor {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.ScreenCast")
    Q_PROPERTY(uint AvailableSourceTypes READ availableSourceTypes)
    Q_PROPERTY(uint AvailableCursorModes READ availableCursorModes)
    Q_PROPERTY(uint version READ version)
public:
    FakeScreenCastPortal(FakeDesktopPortal* portal, uint startResponse);

    uint availableSourceTypes() const { return 3; }
    uint availableCursorModes() const { return 7; }
    uint version() const { return 4; }

    // The options of every SelectSources, in order.
    QList<QVariantMap> selections() const { return m_selections; }
    int starts() const { return m_starts; }

public slots:
    QDBusObjectPath CreateSession(const QVariantMap& options);
    QDBusObjectPath SelectSources(const QDBusObjectPath& session, const QVariantMap& options);
    QDBusObjectPath Start(const QDBusObjectPath& session, const QString& parentWindow, const QVariantMap& options);

private:
    // The request's handle for the caller's token; its Response comes once the call has returned.
    QDBusObjectPath answer(const QVariantMap& options, uint response, const QVariantMap& results);

    FakeDesktopPortal* m_portal;
    const uint m_startResponse;
    QList<QVariantMap> m_selections;
    int m_starts = 0;
    int m_sessions = 0;
};

} // namespace tavrilen::test
