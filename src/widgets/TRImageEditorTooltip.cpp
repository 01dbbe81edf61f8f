#include "widgets/TRImageEditorTooltip.h"

#include "foundation/ui/TRUnmanagedWindowIcon.h"
#include "widgets/TRIMageEditorTooltipView.h"

#include <cmath>

// On top: Qt keeps an X tooltip there anyway, and a window that does not ask it from the start
// is made a second time on its first show.
TRImageEditorTooltip::TRImageEditorTooltip()
    : QWidget(nullptr, Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus | Qt::WindowStaysOnTopHint)
    , m_view(new TRIMageEditorTooltipView(this))
{
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_ShowWithoutActivating);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    // A tooltip is no window the window manager sees: it carries no icon.
    TRUnmanagedWindowIcon::apply(*this);
}

void TRImageEditorTooltip::display(int type, const QPoint& at, const QString& title, const QString& description)
{
    const QSizeF wanted = m_view->updateWithTitle(title, description);
    const QSize size(int(std::ceil(wanted.width())), int(std::ceil(wanted.height())));
    const int w = size.width(), h = size.height();
    QPoint origin;
    switch (type) {
    case BottomRight:
        origin = QPoint(at.x() - w + 3, at.y() - h);
        break;
    case TopRight:
        origin = QPoint(at.x() - w + 3, at.y());
        break;
    case TopLeft:
        origin = at;
        break;
    default:
        origin = QPoint(at.x(), at.y() - h);
        break;
    }
    setGeometry(QRect(origin, size));
    m_view->setGeometry(QRect(QPoint(0, 0), size));
    if (isVisible())
        repaint();
}
