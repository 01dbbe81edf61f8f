#pragma once

#include "editor/TRImageEditorTooltipProtocol.h"

#include <QList>
#include <QPoint>
#include <QWidget>

#include <functional>
#include <memory>

class TRArtView;
class TREditorButton;
class TREditorImageButton;
class TREditorTextButton;
class TRFiletypeSelector;
class TRImageEditorToolbarDelegate;
class TRMouseTrackerDelegate;
class TRNotificationCenter;
class TRWindowTitleField;

// The row of controls in the editor window's drawn title bar, right of the traffic lights: undo,
// redo and add screenshot at the left; the image's title field and the file-type selector in the
// middle; Save, Upload and the export arrow at the right. Every control hands its click to the
// tool bar delegate; the bar keeps no editing state. Its empty parts take no press, so that a
// drag there moves the window.
//
// The controls carry object names after their roles ("undoButton", "redoButton",
// "addScreenshotButton", "nameField", "filetypeSelector", "saveButton", "uploadButton",
// "exportButton", "separator"); the buttons' titles name their pictures or texts.
class TRImageEditorTopbar : public QWidget, public TRImageEditorTooltipProtocol {
    Q_OBJECT
public:
    static constexpr int barHeight = 32;
    // Tags: a button's look and its place in a joined group.
    static constexpr int undoTag = 11, redoTag = 13, addScreenshotTag = 10, saveTag = 0, uploadTag = 21, exportTag = 23,
                         uploadLongTag = 24;
    // The left edge of the title field: 15 points right of the add-screenshot button.
    static constexpr int titleFieldLeft = 212;
    static constexpr int filetypeSelectorWidth = 40;

    // savedFiletype: the file type of the settings (0 JPEG, 1 PNG, 2 the smaller of both).
    // The notification centre may be null (the title field then posts nothing).
    TRImageEditorTopbar(TRImageEditorToolbarDelegate& delegate, std::function<int()> savedFiletype,
                        TRNotificationCenter* notifications, int width, QWidget* parent = nullptr);
    ~TRImageEditorTopbar() override;

    // The commands of the controls.
    void undo();
    void redo();
    void addScreenshot();
    void save();
    void upload();
    void uploadExtended();
    void filetypeChanged();

    // The selector's index: 0 JPEG ("jpg"), 1 PNG ("png"), 2 the smaller of both ("Ⓐ").
    int filetype() const;
    void setFiletype(int filetype);
    // The selector takes the settings' file type again.
    void restoreFiletype();

    // Enabled, Upload, the separator and the arrow show; disabled, none of them (the long
    // Upload takes their place, but it is never put into the bar).
    void setExportButtonEnabled(bool enabled);
    bool isExportButtonEnabled() const { return m_exportEnabled; }
    // The Upload button's bottom-left corner in the bar's coordinates: the export menu opens
    // with its top-left corner there.
    QPoint exportCorner() const;
    // The title field spans again from the add-screenshot button to the selector before Save.
    void restoreTitleFieldWidth();

    // Undo, redo and add screenshot report the pointer to it for their tooltips.
    void setTooltipDelegate(TRMouseTrackerDelegate* delegate);
    TRMouseTrackerDelegate* tooltipDelegate() const { return m_tooltipDelegate; }
    // TRImageEditorTooltipProtocol: tooltips open below the bar, at its bottom-left corner.
    int tooltipPosition() const override { return 1; }
    QPoint toolbarBasePoint() const override;

    TREditorImageButton* undoButton() const { return m_undoButton; }
    TREditorImageButton* redoButton() const { return m_redoButton; }
    TREditorImageButton* addScreenshotButton() const { return m_addScreenshotButton; }
    TRWindowTitleField* nameField() const { return m_nameField; }
    TRFiletypeSelector* filetypeSelector() const { return m_filetypeSelector; }
    TREditorTextButton* saveButton() const { return m_saveButton; }
    TREditorTextButton* uploadButton() const { return m_uploadButton; }
    // Made and sized, never in the bar.
    TREditorTextButton* uploadButtonLong() const { return m_uploadButtonLong.get(); }
    TREditorImageButton* exportButton() const { return m_exportButton; }
    TRArtView* separator() const { return m_separator; }
    // Undo, redo, add screenshot, Save, long Upload, export arrow: what lite mode hides and
    // shows together.
    const QList<TREditorButton*>& buttons() const { return m_buttons; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    TREditorImageButton* makeImageButton(const QString& title, const QRect& frame, int tag, const char* name);
    void placeRightGroup();

    TRImageEditorToolbarDelegate& m_delegate;
    std::function<int()> m_savedFiletype;
    TREditorImageButton* m_undoButton;
    TREditorImageButton* m_redoButton;
    TREditorImageButton* m_addScreenshotButton;
    TRWindowTitleField* m_nameField;
    TRFiletypeSelector* m_filetypeSelector;
    TREditorTextButton* m_saveButton;
    TREditorTextButton* m_uploadButton;
    std::unique_ptr<TREditorTextButton> m_uploadButtonLong;
    TREditorImageButton* m_exportButton;
    TRArtView* m_separator;
    QList<TREditorButton*> m_buttons;
    TRMouseTrackerDelegate* m_tooltipDelegate = nullptr;
    bool m_exportEnabled = true;
    // The fitted widths of the Upload and Save titles, which the right group's places follow.
    int m_uploadWidth = 0;
    int m_saveWidth = 0;
};
