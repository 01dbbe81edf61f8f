#pragma once

class QWidget;
class TRImageEditor;

// The editor window's keys for taking the image out: Ctrl+S Save, Ctrl+U Upload, Ctrl+P Print,
// Ctrl+E the external editor (the editor menu's key equivalents, Command read as Ctrl).
class TRImageEditorFileKeys {
public:
    static void install(QWidget& window, TRImageEditor& editor);
};
