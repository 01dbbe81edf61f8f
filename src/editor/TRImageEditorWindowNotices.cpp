#include "editor/TRImageEditorWindowNotices.h"

#include "foundation/TRNotificationCenter.h"

#include <QApplication>
#include <QKeyEvent>
#include <QWidget>

TRImageEditorWindowNotices::TRImageEditorWindowNotices(QWidget& window, TRNotificationCenter& notifications)
    : m_window(window)
    , m_notifications(notifications)
{
    // Keys go to the focused control, not to the window: they are heard on their way there.
    qApp->installEventFilter(this);
}

TRImageEditorWindowNotices::~TRImageEditorWindowNotices()
{
    qApp->removeEventFilter(this);
}

bool TRImageEditorWindowNotices::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == &m_window && event->type() == QEvent::Resize) {
        m_notifications.post(hideShareMenuNearEditor);
    } else if (event->type() == QEvent::KeyPress && watched->isWidgetType()
               && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape
               && static_cast<QWidget*>(watched)->window() == &m_window) {
        // A key a control lets pass reaches its parents as the same press: told once.
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->timestamp() == m_lastEscape)
            return false;
        m_lastEscape = key->timestamp();
        m_notifications.post(closeShareWindowOnEsc);
        m_notifications.post(hideWindowOnEsc);
    }
    return QObject::eventFilter(watched, event);
}
