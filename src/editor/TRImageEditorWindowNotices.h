#pragma once

#include <QObject>
#include <QString>

class QWidget;
class TRNotificationCenter;

// What the editor window tells whoever listens: "Hide share menu near editor" when it is
// resized, and "Close share window on esc" then "hide window on esc" when Escape is pressed in
// it. The key still goes on to the control that has the focus.
class TRImageEditorWindowNotices : public QObject {
    Q_OBJECT
public:
    static inline const QString hideShareMenuNearEditor = QStringLiteral("Hide share menu near editor");
    static inline const QString closeShareWindowOnEsc = QStringLiteral("Close share window on esc");
    static inline const QString hideWindowOnEsc = QStringLiteral("hide window on esc");

    TRImageEditorWindowNotices(QWidget& window, TRNotificationCenter& notifications);
    ~TRImageEditorWindowNotices() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget& m_window;
    TRNotificationCenter& m_notifications;
    quint64 m_lastEscape = 0;
};
