#pragma once

#include <QString>

#include <memory>
#include <optional>

class TRImage;
class TRImageEditor;

// The editor's Save: with "Always Save" the image goes into the save folder at once, else the
// save panel asks where; and the save without asking that the upload and the external editor
// reuse, which writes an image left as the capture saved it only when its file is missing.
class TRImageEditorSaving {
public:
    explicit TRImageEditorSaving(TRImageEditor& editor);

    void toolbarSave();
    // Writes the image into the save folder under its title; the path, or none when the write
    // failed.
    std::optional<QString> _saveImageByDefault(const std::shared_ptr<TRImage>& image);
    // The end of a save without asking: "Image saved" and the editor hides; after a failed
    // write (told to the user) the editor stays open.
    void completeSave(const std::optional<QString>& path);

    // The name Save proposes for a title: at most 240 characters, and at most 50 when the
    // first 51 hold no space.
    static QString saveName(const QString& title);

private:
    TRImageEditor& m_editor;
};
