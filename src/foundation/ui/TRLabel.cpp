/*
 * Makes a label that ignores text interaction, can run an action on a left click, and can resize
 * itself around the edge or centre its alignment names.
 */
#include "foundation/ui/TRLabel.h"

#include <QMouseEvent>

TRLabel::TRLabel(const QString& text, QWidget* parent)
    : QLabel(text, parent)
{
    setTextInteractionFlags(Qt::NoTextInteraction);
    setAttribute(Qt::WA_TranslucentBackground);
    setAutoFillBackground(false);
}

void TRLabel::setOnClick(Action action)
{
    m_onClick = std::move(action);
    if (m_onClick)
        setCursor(Qt::PointingHandCursor);
    else
        unsetCursor();
}

// A right-aligned label at x 10, 100 wide, has its right edge at 109; fitted to 60 it moves to x
// 50 and still ends at 109. Left and top alignment keep the top left corner.
void TRLabel::sizeToFit()
{
    const QRect before = geometry();
    const QSize fitted = sizeHint();
    QRect after(before.topLeft(), fitted);
    if (alignment() & Qt::AlignRight)
        after.moveRight(before.right());
    else if (alignment() & Qt::AlignHCenter)
        // x - (new width - old width) / 2: the text keeps its centre whatever the widths' parity.
        after.moveLeft(before.x() - qRound((fitted.width() - before.width()) / 2.0));
    if (alignment() & Qt::AlignBottom)
        after.moveBottom(before.bottom());
    else if (alignment() & Qt::AlignVCenter)
        after.moveTop(before.y() - qRound((fitted.height() - before.height()) / 2.0));
    setGeometry(after);
}

void TRLabel::mouseReleaseEvent(QMouseEvent* event)
{
    if (m_onClick && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) {
        // The action may hide or replace the window this label is in.
        const Action action = m_onClick;
        // Running the local copy keeps the callable alive even if the action replaces m_onClick
        // through setOnClick(). No member is used after it returns.
        action();
        return;
    }
    QLabel::mouseReleaseEvent(event);
}
