#pragma once

#include <QString>
#include <Qt>

class TRImageEditorWindow;

// What the editor window hands its controller: resizes, modifier keys, scrollers, the first
// responder's paste and copy, the title's renames, its hiding and the drag handle. The
// controller implements it. The canvas takes its own sizes, keys and scrolling, so those
// messages do nothing unless a controller wants them; the drag handle belongs to the part that
// builds it.
class TRImageEditorWindowDelegate {
public:
    virtual ~TRImageEditorWindowDelegate() = default;

    virtual void imageEditorWindowResized(TRImageEditorWindow& window) { static_cast<void>(window); }
    virtual void imageEditorWindowDidChangeFlags(Qt::KeyboardModifiers modifiers) { static_cast<void>(modifiers); }
    virtual void imageEditorWindowChangedHScrollValue(TRImageEditorWindow& window, double value)
    {
        static_cast<void>(window);
        static_cast<void>(value);
    }
    virtual void imageEditorWindowChangedVScrollValue(TRImageEditorWindow& window, double value)
    {
        static_cast<void>(window);
        static_cast<void>(value);
    }
    // Paste: while a text is typed, the clipboard's text into it; otherwise a file's image, else
    // image data, else a colour; else the user is told there is nothing to paste.
    virtual void imageEditorWindowPaste(TRImageEditorWindow& window) = 0;
    // The edited image on the clipboard in the window's file type.
    virtual void imageEditorWindowCopy(TRImageEditorWindow& window) = 0;
    virtual void imageEditorWindowRenamed(TRImageEditorWindow& window, const QString& title) = 0;
    // The window was hidden: the engine's tool, colour, shadow and width become the settings
    // the next editor starts with.
    virtual void imageEditorWindowDidHide() = 0;
    virtual void imageEditorWindowAddDragMe() { }
    virtual void imageEditorWindowRemoveDragMe() { }
    virtual void imageEditorWindowDidChangeBackingProperties(TRImageEditorWindow& window) { static_cast<void>(window); }
};
