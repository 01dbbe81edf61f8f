#pragma once

#include <QDBusConnection>
#include <QDBusVariant>
#include <QObject>

#include <optional>

// Whether the desktop is in a dark appearance, for views that pick their own colours. The
// desktop portal's "color-scheme" answers when the desktop has one (read asynchronously and
// followed as it changes); otherwise the application palette's lightness decides.
class TRDarkTheme : public QObject {
    Q_OBJECT
public:
    // The desktop's, as the composition root registered it.
    static bool isDarkMode();
    static TRDarkTheme& instance();
    static void setInstance(TRDarkTheme* theme);

    explicit TRDarkTheme(const QDBusConnection& bus);

    bool darkMode() const;
    // The portal's value once known: 0 no preference, 1 prefer dark, 2 prefer light.
    std::optional<uint> colorScheme() const { return m_colorScheme; }

private slots:
    void settingChanged(const QString& nameSpace, const QString& key, const QDBusVariant& value);

private:
    void storeScheme(const QVariant& value);

    std::optional<uint> m_colorScheme;
};
