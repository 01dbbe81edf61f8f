#pragma once

#include <QJsonObject>
#include <QWidget>

#include <functional>
#include <optional>

class QTreeWidget;
class QTreeWidgetItem;

// A plain window showing the whole settings tree read-only: one row per key with its value,
// sections as expandable rows. It reads the settings when made and again when the user presses
// Escape in it. It shows what settings.json holds, which has no secret, and hides the value of
// any key named like one all the same.
class TRAdminSettingsWindow : public QWidget {
public:
    // Answers the settings as settings.json holds them; none when they cannot be converted.
    using Source = std::function<std::optional<QJsonObject>()>;

    explicit TRAdminSettingsWindow(Source source, QWidget* parent = nullptr);

    // Shows the window (made once, kept when closed) at the front.
    void showWindow();
    // Reads the settings afresh.
    void reloadData();
    QTreeWidget* outline() const { return m_outline; }

    // Whether a key names a secret (password, token, secret key...).
    static bool isSecretKey(const QString& key);

private:
    void fill(QTreeWidgetItem* parent, const QString& key, const QJsonValue& value);

    Source m_source;
    QTreeWidget* m_outline;
};
