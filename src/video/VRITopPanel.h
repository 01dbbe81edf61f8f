#pragma once

#include <QWidget>

class TREditorImageButton;
class TREditorTextButton;
class TRFiletypeSelector;
class TRWindowTitleField;

// The strip in the viewer's title bar: the movie's name, the file type (MP4 or GIF) and the
// Save, Upload and export-arrow buttons, drawn as the editor's buttons. The name field shrinks
// with the window; the rest keeps its distance to the right edge.
class VRITopPanel : public QWidget {
    Q_OBJECT

public:
    // selectedFormat: the video format chosen in the preferences (0 MP4, 1 GIF).
    explicit VRITopPanel(int selectedFormat, QWidget* parent = nullptr);

    TRWindowTitleField* nameField() const { return m_nameField; }
    TRFiletypeSelector* filetypeSelector() const { return m_filetypeSelector; }
    TREditorTextButton* saveButton() const { return m_saveButton; }
    TREditorTextButton* uploadButton() const { return m_uploadButton; }
    TREditorImageButton* ExportButton() const { return m_exportButton; }
    // The name field's width after the title bar showed again.
    void restoreTitleFieldWidth();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void layoutControls();

    TRWindowTitleField* m_nameField = nullptr;
    TRFiletypeSelector* m_filetypeSelector = nullptr;
    TREditorTextButton* m_saveButton = nullptr;
    TREditorTextButton* m_uploadButton = nullptr;
    TREditorImageButton* m_exportButton = nullptr;
    // The fitted widths of the two text buttons' titles.
    int m_uploadFit = 0;
    int m_saveFit = 0;
};
