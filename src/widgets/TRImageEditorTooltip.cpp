#include "widgets/TRImageEditorTooltip.h"

#include "widgets/TRIMageEditorTooltipView.h"

#include <cmath>

TRImageEditorTooltip::TRImageEditorTooltip()
    : QWidget(nullptr, Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus)
    , m_view(new TRIMageEditorTooltipView(this))
{
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_ShowWithoutActivating);
    setAttribute(Qt::WA_TransparentForMouseEvents);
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
