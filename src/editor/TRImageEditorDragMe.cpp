/*
 * Shows a small floating tab from which the user drags the picture into another program. A left
 * press records the start point, and moves past a threshold lead to dragOnEvent, which asks the
 * delegate for data and a preview and then runs the drag. The delegate hears of the start first,
 * then of either a finish or a cancel. While the drag runs, an application-wide event filter turns
 * drops on the program's own widgets away.
 */
#include "editor/TRImageEditorDragMe.h"

#include "editor/TRImageEditorDragMeDelegate.h"
#include "foundation/TRCaptureKeepOut.h"
#include "foundation/TRStrings.h"

#include <QApplication>
#include <QDrag>
#include <QDropEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

TRImageEditorDragMe::TRImageEditorDragMe(TRImageEditorDragMeDelegate& delegate)
    : QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus)
    , m_delegate(delegate)
    , m_title(TRStrings::text(QStringLiteral("TRImageEditorDragMe"), QStringLiteral("DragMe")))
{
    setObjectName(QStringLiteral("TRImageEditorDragMe"));
    setWindowTitle(QStringLiteral("Drag me"));
    TRCaptureKeepOut::mark(*this);
    setAttribute(Qt::WA_TranslucentBackground);
    setFixedSize(handleWidth, handleHeight);
    setCursor(Qt::OpenHandCursor);
}

bool TRImageEditorDragMe::startsDrag(const QPoint& pressedAt, const QPoint& now)
{
    // Adds the horizontal and vertical travel, so 3 right and 4 down count as 7; reaching the
    // distance exactly isn't enough.
    return (now - pressedAt).manhattanLength() > dragDistance;
}

void TRImageEditorDragMe::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // A tab rounded on its outer side.
    QPainterPath tab;
    // Starts 6 to the left of the widget with a radius of 6, so the left corners fall outside and
    // that edge looks straight.
    tab.addRoundedRect(QRectF(-6, 0.5, width() + 5.5, height() - 1), 6, 6);
    painter.fillPath(tab, m_state == 2 ? QColor(0xF4, 0xF4, 0xF4) : QColor(0xE6, 0xE6, 0xE6));
    painter.setPen(QColor(0xC8, 0xC8, 0xC8));
    painter.drawPath(tab);
    // The content runs along the tab's length, read from the bottom up.
    painter.translate(0, height());
    // After the shift to the bottom edge, x runs up the tab and y runs from left to right.
    painter.rotate(-90);
    const QRectF along(0, 0, height(), width());
    // The move sign: a cross with arrow heads.
    const QPointF centre(32 + 8, along.height() / 2 - 2);
    painter.setPen(QPen(QColor(0x9A, 0x9A, 0x9A), 1.5));
    painter.drawLine(centre - QPointF(6, 0), centre + QPointF(6, 0));
    painter.drawLine(centre - QPointF(0, 6), centre + QPointF(0, 6));
    for (const QPointF& tip : {QPointF(6, 0), QPointF(-6, 0), QPointF(0, 6), QPointF(0, -6)}) {
        // For the tip (6, 0) side is (0, 2), so the two strokes run back from the tip to (3.6, 2)
        // and (3.6, -2).
        const QPointF side(tip.y() / 3, tip.x() / 3);
        painter.drawLine(centre + tip, centre + tip * 0.6 + side);
        painter.drawLine(centre + tip, centre + tip * 0.6 - side);
    }
    QFont font = painter.font();
    font.setPixelSize(11);
    painter.setFont(font);
    painter.setPen(QColor(0x9A, 0x9A, 0x9A));
    painter.drawText(along.adjusted(32 + 16 + 4, -2, -32, -2), Qt::AlignCenter, m_title);
}

void TRImageEditorDragMe::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    m_pressedAt = event->globalPosition().toPoint();
    m_pressed = true;
    m_cancelled = false;
}

void TRImageEditorDragMe::mouseMoveEvent(QMouseEvent* event)
{
    // The held buttons are checked too, because m_pressed isn't cleared by a plain release.
    if (!m_pressed || m_cancelled || !(event->buttons() & Qt::LeftButton))
        return;
    if (startsDrag(m_pressedAt, event->globalPosition().toPoint()))
        dragOnEvent();
}

void TRImageEditorDragMe::dragOnEvent()
{
    std::unique_ptr<QMimeData> data = m_delegate.dragMePasteboard(*this);
    // Without data no drag begins and the press stays armed, so a later move asks again.
    if (!data)
        return;
    auto* drag = new QDrag(this);
    const QImage preview = m_delegate.dragMePreviewOfSize(*this, QSize(80, 80));
    if (!preview.isNull()) {
        drag->setPixmap(QPixmap::fromImage(preview));
        drag->setHotSpot(QPoint(int(preview.width() * 0.8), int(preview.height() * 0.2)));
    }
    // QDrag takes ownership of the data, hence the release.
    drag->setMimeData(data.release());
    m_delegate.dragMeStartedDrag(*this);
    // The program's own windows refuse the drop while the drag runs.
    m_dragging = true;
    qApp->installEventFilter(this);
    // Blocks until the drop or cancel while events are still delivered, so the filter and flag
    // must be set before it and undone after it.
    const Qt::DropAction done = drag->exec(Qt::CopyAction, Qt::CopyAction);
    qApp->removeEventFilter(this);
    m_dragging = false;
    m_pressed = false;
    // A drop refused by eventFilter can end here as well, and is then reported as cancelled.
    if (done == Qt::IgnoreAction) {
        m_cancelled = true;
        m_delegate.dragMeCancelledDrag(*this);
    } else {
        m_delegate.dragMeFinishedDrag(*this);
    }
}

bool TRImageEditorDragMe::eventFilter(QObject* watched, QEvent* event)
{
    if (m_dragging && watched->isWidgetType()) {
        switch (event->type()) {
        case QEvent::DragEnter:
        case QEvent::DragMove:
        case QEvent::Drop: {
            // Drag enter and move events derive from QDropEvent, so one cast serves all three
            // cases.
            auto* drop = static_cast<QDropEvent*>(event);
            drop->setDropAction(Qt::IgnoreAction);
            drop->ignore();
            // Stops the event here, so the widget under the pointer can't accept it after all.
            return true;
        }
        default:
            break;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void TRImageEditorDragMe::enterEvent(QEnterEvent*)
{
    // State 2 selects the lighter fill in paintEvent; leaving sets 1, which brings the darker one
    // back.
    m_state = 2;
    update();
}

void TRImageEditorDragMe::leaveEvent(QEvent*)
{
    m_state = 1;
    update();
}
