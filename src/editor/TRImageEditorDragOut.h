#pragma once

#include "editor/TRImageEditorDragMeDelegate.h"

#include <QObject>
#include <QRect>

#include <memory>

class TRImageEditor;
class TRImageEditorDragMe;
class TRImageEditorMiniature;

// The editor's side of the drag handle: keeps the handle beside the editor window while it is
// shown, fills a drag with the edited image as the drag-and-drop settings say (its data, or a
// PNG or JPEG file in the private folder of files handed to other programs), shrinks the editor
// window to a miniature while the drag runs, and closes the editor when a drop took the image
// or brings it back whole when none did.
class TRImageEditorDragOut : public QObject, public TRImageEditorDragMeDelegate {
    Q_OBJECT
public:
    // The title bar's height above the editor's content.
    static constexpr int titleBarHeight = 32;

    explicit TRImageEditorDragOut(TRImageEditor& editor);
    ~TRImageEditorDragOut() override;

    // The handle goes with this window: shown, moved and hidden with it.
    void follow(QWidget& window);
    // The handle's place for a window frame: beside its right edge, one title bar below its top.
    static QRect dragMeFrame(const QRect& window);
    TRImageEditorDragMe& handle();
    // The editor window is shrunk to its miniature for a drag.
    bool isMinimized() const { return m_minimized; }
    // The miniature, made on first use.
    TRImageEditorMiniature& miniature();

    void dragMeStartedDrag(TRImageEditorDragMe& handle) override;
    QImage dragMePreviewOfSize(TRImageEditorDragMe& handle, const QSize& size) override;
    std::unique_ptr<QMimeData> dragMePasteboard(TRImageEditorDragMe& handle) override;
    void dragMeFinishedDrag(TRImageEditorDragMe& handle) override;
    void dragMeCancelledDrag(TRImageEditorDragMe& handle) override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void place();
    void minimize();
    void deminimize();

    TRImageEditor& m_editor;
    QWidget* m_window = nullptr;
    std::unique_ptr<TRImageEditorDragMe> m_handle;
    std::unique_ptr<TRImageEditorMiniature> m_miniature;
    bool m_minimized = false;
};
