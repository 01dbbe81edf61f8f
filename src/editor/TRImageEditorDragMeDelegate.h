#pragma once

#include <QImage>
#include <QSize>

#include <memory>

class QMimeData;
class TRImageEditorDragMe;

// What the drag handle asks of the editor: the data a drag carries, its picture, and what to
// do when a drag starts, ends with a drop, or ends without one.
class TRImageEditorDragMeDelegate {
public:
    virtual ~TRImageEditorDragMeDelegate() = default;

    virtual void dragMeStartedDrag(TRImageEditorDragMe& handle) = 0;
    virtual QImage dragMePreviewOfSize(TRImageEditorDragMe& handle, const QSize& size) = 0;
    // None: there is nothing to drag, and no drag starts.
    virtual std::unique_ptr<QMimeData> dragMePasteboard(TRImageEditorDragMe& handle) = 0;
    virtual void dragMeFinishedDrag(TRImageEditorDragMe& handle) = 0;
    virtual void dragMeCancelledDrag(TRImageEditorDragMe& handle) = 0;
};
