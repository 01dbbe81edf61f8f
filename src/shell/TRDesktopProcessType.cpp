#include "shell/TRDesktopProcessType.h"

#include <QApplication>
#include <QWidget>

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
    window->activateWindow();
}
