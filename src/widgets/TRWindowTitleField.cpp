#include "widgets/TRWindowTitleField.h"

#include "foundation/TRNotificationCenter.h"
#include "widgets/TRControlArt.h"
#include "widgets/TRWindowTitleCell.h"

#include <QFocusEvent>
#include <QPainter>

#include <algorithm>

const QString TRWindowTitleField::cancelAllSelectionsInEditor = QStringLiteral("cancel all selections in editor");

TRWindowTitleField::TRWindowTitleField(TRNotificationCenter* notifications, QWidget* parent)
    : QLineEdit(parent)
    , m_notifications(notifications)
{
    setFrame(false);
    setAttribute(Qt::WA_MacShowFocusRect, false);
    setAlignment(Qt::AlignCenter);
    QFont font = this->font();
    font.setPixelSize(12);
    setFont(font);
    QPalette colors = palette();
    colors.setColor(QPalette::Text, QColor(0x94, 0x94, 0x94));
    colors.setColor(QPalette::Base, Qt::transparent);
    setPalette(colors);
    setAutoFillBackground(false);
    connect(this, &QLineEdit::editingFinished, this, [this] { m_isEditing = false; });
    updateCache();
}

void TRWindowTitleField::updateCache()
{
    m_hasPicture = TRControlArt::exists(QStringLiteral("fldName_left"));
    update();
}

void TRWindowTitleField::selectTextManually()
{
    selectAll();
}

void TRWindowTitleField::paintEvent(QPaintEvent* event)
{
    // Without its picture the field draws nothing at all.
    if (!m_hasPicture)
        return;
    {
        QPainter painter(this);
        TRControlArt::draw(painter, QStringLiteral("fldName_left"), QRectF(0, 0, 6, height()));
        TRControlArt::draw(painter, QStringLiteral("fldName_center"), QRectF(6, 0, width() - 6, height()));
    }
    QLineEdit::paintEvent(event);
}

void TRWindowTitleField::focusInEvent(QFocusEvent* event)
{
    QLineEdit::focusInEvent(event);
    // Tabbing in would select the whole title: the title is selected only when asked.
    deselect();
    m_isEditing = true;
    if (m_notifications)
        m_notifications->post(cancelAllSelectionsInEditor);
}

void TRWindowTitleField::focusOutEvent(QFocusEvent* event)
{
    QLineEdit::focusOutEvent(event);
    // The editing ends with the focus leaving, changed or not; a pop-up opening keeps it.
    if (event->reason() != Qt::PopupFocusReason)
        m_isEditing = false;
}

void TRWindowTitleField::resizeEvent(QResizeEvent* event)
{
    QLineEdit::resizeEvent(event);
    const QRectF text = TRWindowTitleCell::adjustedFrameToVerticallyCenterText(QRectF(rect()), font());
    const int inset = std::max(0, int(text.top()));
    setTextMargins(0, inset, 0, inset);
}
