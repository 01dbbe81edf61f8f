#include "preferences/TRHorstackedTextField.h"

#include "foundation/TRDarkTheme.h"
#include "preferences/TRTextFieldPadding.h"

#include <QEvent>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

TRHorstackedTextField* TRHorstackedTextField::textFieldWithFrame(const QRect& frame, QWidget* parent)
{
    auto* field = new TRHorstackedTextField(false, parent);
    field->setGeometry(frame);
    // A hidden widget hears of its new size only when shown: place the text now.
    field->applyTextMargins();
    return field;
}

TRHorstackedTextField* TRHorstackedTextField::secureTextFieldWithFrame(const QRect& frame, QWidget* parent)
{
    auto* field = new TRHorstackedTextField(true, parent);
    field->setGeometry(frame);
    // A hidden widget hears of its new size only when shown: place the text now.
    field->applyTextMargins();
    return field;
}

TRHorstackedTextField::TRHorstackedTextField(bool secure, QWidget* parent)
    : QLineEdit(parent)
{
    setFrame(false);
    setAttribute(Qt::WA_MacShowFocusRect, false);
    setAutoFillBackground(false);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Base, Qt::transparent);
    setPalette(palette);
    QFont font = this->font();
    font.setPixelSize(14);
    setFont(font);
    if (secure)
        setEchoMode(QLineEdit::Password);
    applyTextMargins();
}

void TRHorstackedTextField::setPosition(int position)
{
    m_position = position;
    update();
}

void TRHorstackedTextField::setPadding(const QSizeF& padding)
{
    m_padding = padding;
    applyTextMargins();
}

QRectF TRHorstackedTextField::textFrame() const
{
    return TRTextFieldPadding::adjustedFrameToVerticallyCenterText(QRectF(rect()), m_padding, font());
}

void TRHorstackedTextField::applyTextMargins()
{
    const QRectF text = textFrame();
    const QRectF all(rect());
    setTextMargins(int(std::lround(text.left() - all.left())), int(std::lround(text.top() - all.top())),
                   int(std::lround(all.right() - text.right())), int(std::lround(all.bottom() - text.bottom())));
}

QRectF TRHorstackedTextField::boxRect() const
{
    QRectF box(rect());
    if (m_position & Upper)
        box.setHeight(box.height() + 3);
    if (m_position & Lower)
        box.adjust(0, -3, 0, 0);
    return box;
}

void TRHorstackedTextField::paintEvent(QPaintEvent* event)
{
    const bool dark = TRDarkTheme::isDarkMode();
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setBrush(Qt::NoBrush);
        QPainterPath outer;
        outer.addRoundedRect(boxRect().adjusted(0.5, 0.5, -0.5, -0.5), 3, 3);
        painter.setPen(QPen(QColor(0xb4, 0xb4, 0xb4), 1));
        painter.drawPath(outer);
        QPainterPath inner;
        inner.addRoundedRect(boxRect().adjusted(1.5, 1.5, -1.5, -1.5), 3, 3);
        painter.setPen(QPen(dark ? QColor(0x58, 0x56, 0x54) : QColor(0xe0, 0xe0, 0xe0), 1));
        painter.drawPath(inner);
        if (m_position & Lower)
            painter.fillRect(QRectF(2, 0, width() - 4, 1), QColor(0xd0, 0xd0, 0xd0, 127));
    }
    QPalette palette = this->palette();
    const QColor text = dark ? QColor(0xe2, 0xe1, 0xe1) : QColor(Qt::black);
    if (palette.color(QPalette::Text) != text) {
        palette.setColor(QPalette::Text, text);
        setPalette(palette);
    }
    QLineEdit::paintEvent(event);
}

void TRHorstackedTextField::resizeEvent(QResizeEvent* event)
{
    QLineEdit::resizeEvent(event);
    applyTextMargins();
}

void TRHorstackedTextField::changeEvent(QEvent* event)
{
    QLineEdit::changeEvent(event);
    if (event->type() == QEvent::FontChange)
        applyTextMargins();
}
