#pragma once

#include <QWidget>

class QComboBox;
class QLineEdit;
class QPushButton;
class QToolButton;

// The strip over the movie: the movie's name, the file type (MP4 or GIF) and the Save,
// Upload and export-arrow buttons; the name field shrinks with the window, the rest keeps its
// distance to the right edge.
class VRITopPanel : public QWidget {
    Q_OBJECT

public:
    // selectedFormat: the video format chosen in the preferences (0 MP4, 1 GIF).
    explicit VRITopPanel(int selectedFormat, QWidget* parent = nullptr);

    QLineEdit* nameField() const { return m_nameField; }
    QComboBox* filetypeSelector() const { return m_filetypeSelector; }
    QPushButton* saveButton() const { return m_saveButton; }
    QPushButton* uploadButton() const { return m_uploadButton; }
    QToolButton* ExportButton() const { return m_exportButton; }

private:
    QLineEdit* m_nameField = nullptr;
    QComboBox* m_filetypeSelector = nullptr;
    QPushButton* m_saveButton = nullptr;
    QPushButton* m_uploadButton = nullptr;
    QToolButton* m_exportButton = nullptr;
};
