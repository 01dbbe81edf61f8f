/*
 * Turns numeric codes into mouse pointers without keeping any state. Three switches cover separate
 * number sets: cursor codes, kinds of element and tools. They differ on unknown numbers: the first
 * returns no pointer, the second an arrow, the third the brush ring. Both the first and the third
 * draw that ring through brushCursorWithWidth, in the outer colour the caller passes in.
 */
#include "editor/TRImageEditorCursorBridge.h"

#include "capture/TRCursorManager.h"

#include <QPainter>
#include <QPixmap>

#include <cmath>

std::optional<QCursor> TRImageEditorCursorBridge::cursorForVelmoraCursor(std::uint32_t code, int width,
                                                                         const QColor& outerPin)
{
    switch (code) {
    case 0:
        return QCursor(Qt::ArrowCursor);
    case 1:
        return brushCursorWithWidth(width, outerPin);
    case 2:
        return QCursor(Qt::CrossCursor);
    case 3:
        return textCursor();
    case 4:
    case 10:
        return TRCursorManager::cursorForType(1);
    case 11:
        return TRCursorManager::cursorForType(4);
    case 12:
        return TRCursorManager::cursorForType(5);
    case 13:
        return TRCursorManager::cursorForType(2);
    case 14:
        return TRCursorManager::cursorForType(3);
    default:
        return std::nullopt;
    }
}

QCursor TRImageEditorCursorBridge::cursorForVelmoraVisual(std::uint32_t kind)
{
    // Has to come before the range test below, which includes 105 and would give it a cross.
    if (kind == 105)
        return textCursor();
    if (kind >= 100 && kind <= 108)
        return QCursor(Qt::CrossCursor);
    switch (kind) {
    case 200:
        return TRCursorManager::cursorForType(1);
    case 201:
    case 202:
        return TRCursorManager::cursorForType(3);
    case 203:
    case 204:
        return TRCursorManager::cursorForType(2);
    case 205:
    case 206:
        return TRCursorManager::cursorForType(4);
    case 207:
    case 208:
        return TRCursorManager::cursorForType(5);
    default:
        return QCursor(Qt::ArrowCursor);
    }
}

QCursor TRImageEditorCursorBridge::cursorForCurrentVelmoraTool(std::uint32_t tool, int width, bool command,
                                                               const QColor& outerPin)
{
    switch (tool) {
    case 1:
    case 7:
    case 8:
        return QCursor(Qt::CrossCursor);
    case 6:
        return textCursor();
    case 5:
        return brushCursorWithWidth(command ? width * 2 : width, outerPin);
    default:
        return brushCursorWithWidth(width, outerPin);
    }
}

QColor TRImageEditorCursorBridge::outerPinColor(bool highlight, const QColor& current)
{
    QColor color = highlight ? current.toRgb() : QColor(0, 0, 0);
    // Replaces whatever alpha the current colour had, so the ring is equally opaque in both modes.
    color.setAlpha(200);
    return color;
}

QCursor TRImageEditorCursorBridge::brushCursorWithWidth(int width, const QColor& outerPin, qreal devicePixelRatio)
{
    // For width 10, x is 12 and side 16: the outer ring fills the rectangle from 1 to 13, the
    // inner one from 2 to 12, and the hot spot is (7, 8). A negative width counts as 0.
    const int x = std::max(0, width) + 2;
    const int side = x + 4;
    // Rounded up so a fractional ratio doesn't cut the edge: side 7 at ratio 1.5 needs 10.5 pixels
    // and gets 11.
    QPixmap pixmap(static_cast<int>(std::ceil(side * devicePixelRatio)),
                   static_cast<int>(std::ceil(side * devicePixelRatio)));
    pixmap.setDevicePixelRatio(devicePixelRatio);
    pixmap.fill(Qt::transparent);
    {
        // The inner block ends the painter before the pixmap is handed to the cursor.
        QPainter painter(&pixmap);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setBrush(Qt::NoBrush);
        painter.setPen(QPen(outerPin, 2));
        painter.drawEllipse(QRectF(1, 1, x, x));
        painter.setPen(QPen(innerPinColor(), 2));
        painter.drawEllipse(QRectF(2, 2, x - 2, x - 2));
    }
    return QCursor(pixmap, x / 2 + 1, x / 2 + 2);
}
