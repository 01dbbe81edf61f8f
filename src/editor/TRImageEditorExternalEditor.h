#pragma once

class TRImageEditor;

// The editor's "open in the external editor": the edited image is written (into the save folder
// with "Always Save", else into the private folder of files handed to other programs, under its
// title made a safe file name) and the desktop entry of the settings is started with the file
// as one argument, without a shell. The editor hides once the program started; when it could
// not be, the user is told why and the editor stays.
class TRImageEditorExternalEditor {
public:
    explicit TRImageEditorExternalEditor(TRImageEditor& editor);

    void toolbarExternalEditor();

private:
    TRImageEditor& m_editor;
};
