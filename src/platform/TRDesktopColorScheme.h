#pragma once

#include <QObject>

#include <atomic>

class QDBusVariant;

// Whether the desktop is in a dark appearance: the desktop portal's "color-scheme" when the
// portal answers, else the lightness of the application palette's window colour. The portal
// is asked asynchronously, so the first answers may come from the palette.
class TRDesktopColorScheme : public QObject {
    Q_OBJECT
public:
    static TRDesktopColorScheme& instance();

    TRDesktopColorScheme();

    bool isDark() const;

private slots:
    void settingChanged(const QString& group, const QString& key, const QDBusVariant& value);

private:
    void takePortalValue(const QVariant& value);

    // -1 unknown; otherwise the portal's value: 0 no preference, 1 dark, 2 light.
    std::atomic<int> m_portalScheme{-1};
};
