#include "upload/ui/TRAuthenticationTextField.h"

#include "foundation/TRDarkTheme.h"
#include "upload/ui/TRLoginArtwork.h"

#include <QPainter>
#include <QPainterPath>

TRAuthenticationTextField::TRAuthenticationTextField(QWidget* parent, bool secure)
    : QLineEdit(parent)
{
    setFrame(false);
    setEchoMode(secure ? QLineEdit::Password : QLineEdit::Normal);
    setTextMargins(5, 0, 5, 0);
    setAttribute(Qt::WA_MacShowFocusRect, false);
    // The field paints its own box; the line edit draws the text over it.
    QPalette colors = palette();
    colors.setColor(QPalette::Base, Qt::transparent);
    setPalette(colors);
}

void TRAuthenticationTextField::setTag(int tag)
{
    m_tag = tag;
    update();
}

void TRAuthenticationTextField::setPlaceholderFont(const QFont& font, const QColor& color)
{
    setFont(font);
    QPalette colors = palette();
    colors.setColor(QPalette::PlaceholderText, color);
    setPalette(colors);
}

bool TRAuthenticationTextField::isDarkMode()
{
    return TRDarkTheme::isDarkMode();
}

void TRAuthenticationTextField::paintEvent(QPaintEvent* event)
{
    const bool dark = isDarkMode();
    const QColor fill = dark ? QColor(Qt::lightGray) : QColor(Qt::white);
    {
        QPalette colors = palette();
        colors.setColor(QPalette::Text, dark ? Qt::white : Qt::black);
        if (colors != palette())
            setPalette(colors);
    }
    const qreal w = width();
    const qreal h = height();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QPen outline(TRLoginArtwork::colorFromHex(QStringLiteral("B4B4B4")), 1);
    const QPen inner(TRLoginArtwork::colorFromHex(QStringLiteral("F5F5F5")), 1);
    const QColor separator = TRLoginArtwork::colorFromHex(QStringLiteral("E8E8E8"));
    const auto rounded = [](const QRectF& rect) {
        QPainterPath path;
        path.addRoundedRect(rect, 4, 4);
        return path;
    };
    if (m_tag & Top) {
        painter.strokePath(rounded(QRectF(0.5, 0.5, w - 1, h + 3)), outline);
        const QPainterPath shape = rounded(QRectF(1.5, 1.5, w - 3, h + 3));
        painter.fillPath(shape, fill);
        painter.strokePath(shape, inner);
        painter.fillRect(QRectF(1, h - 1, w - 2, 1), separator);
    } else if (m_tag & Bottom) {
        painter.strokePath(rounded(QRectF(0.5, -3.5, w - 1, h + 3)), outline);
        const QPainterPath shape = rounded(QRectF(1.5, -4.5, w - 3, h + 3));
        painter.fillPath(shape, fill);
        painter.strokePath(shape, inner);
        painter.fillRect(QRectF(1, 0, w - 2, 1), separator);
    } else if (m_tag & Middle) {
        painter.setPen(outline);
        painter.drawRect(QRectF(0.5, -2.5, w - 1, h + 3));
        painter.fillRect(QRectF(1.5, -4.5, w - 3, h + 3), fill);
    }
    painter.end();
    QLineEdit::paintEvent(event);
}
