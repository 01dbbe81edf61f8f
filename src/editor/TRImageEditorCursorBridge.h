#pragma once

#include <QColor>
#include <QCursor>

#include <cstdint>
#include <optional>

// The engine's cursor advice as the desktop's pointers. The brush cursor is drawn here: a
// ring of the line's width, its outer pin in the editor's colour while the user asks for it.
class TRImageEditorCursorBridge {
public:
    // The pointer of an engine cursor code; none for codes without one (the pointer stays).
    // The width is the brush's diameter in points.
    static std::optional<QCursor> cursorForVelmoraCursor(std::uint32_t code, int width, const QColor& outerPin);
    // The pointer over an element of that kind: shapes and their markers.
    static QCursor cursorForVelmoraVisual(std::uint32_t kind);
    // The pointer of a tool before anything is under it; the pencil's brush is twice as wide
    // while Command (Ctrl) is held.
    static QCursor cursorForCurrentVelmoraTool(std::uint32_t tool, int width, bool command, const QColor& outerPin);
    static QCursor textCursor() { return QCursor(Qt::IBeamCursor); }
    static QColor innerPinColor() { return QColor(255, 255, 255, 50); }
    // The current colour while highlighting is on, else black; both nearly opaque.
    static QColor outerPinColor(bool highlight, const QColor& current);
    // Two rings of diameter width + 2 points in an image 6 points larger, hot spot near its middle.
    static QCursor brushCursorWithWidth(int width, const QColor& outerPin, qreal devicePixelRatio = 1.0);
};
