#include "shell/TRDesktopProcessType.h"

#include "platform/TRX11StartupNotification.h"

#include <QApplication>
#include <QPointer>
#include <QWidget>
#include <QWindow>

#include <functional>
#include <utility>

namespace {

// Runs once the window is on the screen (the window manager has mapped it): a window manager
// does not activate a window it does not manage yet.
class TRWhenExposed : public QObject {
public:
    TRWhenExposed(QWindow* window, std::function<void()> run)
        : QObject(window)
        , m_run(std::move(run))
    {
        window->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Expose && static_cast<QWindow*>(watched)->isExposed()) {
            const auto run = std::move(m_run);
            deleteLater();
            watched->removeEventFilter(this);
            if (run)
                run();
        }
        return false;
    }

private:
    std::function<void()> m_run;
};

} // namespace

TRDesktopProcessType::TRDesktopProcessType(TRX11StartupNotification* startups)
    : m_startups(startups)
{
}

void TRDesktopProcessType::setStartupId(const QByteArray& id)
{
    completeStartup();
    m_startupId = id;
}

void TRDesktopProcessType::completeStartup()
{
    const QByteArray id = std::exchange(m_startupId, {});
    if (!id.isEmpty() && m_startups)
        m_startups->complete(id);
}

void TRDesktopProcessType::completeStartup(const QByteArray& id)
{
    if (!id.isEmpty() && id == m_startupId)
        completeStartup();
}

void TRDesktopProcessType::activateIgnoringOtherApps(QWidget* window)
{
    if (!window) {
        // The newest of the program's visible ordinary windows.
        const QWidgetList windows = QApplication::topLevelWidgets();
        for (auto it = windows.crbegin(); it != windows.crend(); ++it) {
            QWidget* candidate = *it;
            if (candidate->isVisible() && candidate->isWindow()
                && !(candidate->windowFlags() & (Qt::Popup | Qt::ToolTip | Qt::SplashScreen))) {
                window = candidate;
                break;
            }
        }
    }
    if (!window || !window->isVisible())
        return;
    window->raise();
    // A window that opens beside the user's work (the recording frame) leaves them the focus.
    if (window->testAttribute(Qt::WA_ShowWithoutActivating))
        return;
    window->activateWindow();
    // The start that opened it says the user asked for it, and when.
    const QByteArray id = std::exchange(m_startupId, {});
    if (id.isEmpty() || !m_startups)
        return;
    TRX11StartupNotification* startups = m_startups;
    const auto activate = [startups, id, window = QPointer<QWidget>(window)] {
        if (window)
            startups->activate(quint32(window->winId()), id);
        startups->complete(id);
    };
    QWindow* handle = window->windowHandle();
    if (!handle || handle->isExposed())
        activate();
    else
        new TRWhenExposed(handle, activate);
}
