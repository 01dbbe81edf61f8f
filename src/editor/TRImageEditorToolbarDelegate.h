#pragma once

#include "velmora/Velmora.h"

#include <QColor>
#include <QString>

#include <cstdint>

// Every command of the editor's bars, menu and panels. The editor controller implements it; the
// senders hold it without owning it. The commands that take the image out of the editor (save,
// print, external editor, upload, share, the export menu) do nothing here: the part that builds
// them overrides them. The same goes for the commands that nothing in the editor answers.
class TRImageEditorToolbarDelegate {
public:
    virtual ~TRImageEditorToolbarDelegate() = default;

    // File, window and hand-off commands.
    virtual void toolbarOpen() = 0;
    // A blank 640 × 480 white image becomes the document.
    virtual void toolbarNew() = 0;
    virtual void toolbarClose() = 0;
    virtual void toolbarChangeTitle() = 0;
    virtual void toolbarFiletypeChanged() = 0;
    virtual void showOrHideElements() = 0;
    virtual void toolbarLiteMode() = 0;

    // Taking the image out of the editor.
    virtual void toolbarSave() { }
    virtual void toolbarPrint() { }
    virtual void toolbarExternalEditor() { }
    virtual void toolbarUpload() { }
    virtual void toolbarUploadToService(int service) { static_cast<void>(service); }
    virtual void toolbarUploadToTavrilenFolder(const QString& folderId) { static_cast<void>(folderId); }
    virtual void toolbarUploadToLastDestination() { }
    // Share codes: 1 Facebook, 2 Twitter, 3 e-mail, 4 cloud drive.
    virtual void toolbarShareToService(int share) { static_cast<void>(share); }
    virtual void toolbarEmail() { }
    virtual void toolbarExport() { }
    virtual void toolbarOpenShare() { }
    virtual void toolbarOpenShareAdvanced() { }
    virtual void toolbarUploadCloud() { }
    virtual void toolbarUploadToYourSelf() { }
    virtual void zemlaUploadToCloud() { }

    // Undo, redo and wipe. Wipe undoes everything, one ordinary undo step at a time, so that
    // redo brings the steps back.
    virtual void toolbarUndo() = 0;
    virtual void toolbarRedo() = 0;
    virtual void toolbarWipe() = 0;
    virtual bool toolbarCanUndo() = 0;
    virtual bool toolbarCanRedo() = 0;
    virtual bool toolbarCanWipe() = 0;

    // View: zoom in by 1.2 and out by 0.8 about the centre of the view.
    virtual void toolbarZoomIn() = 0;
    virtual void toolbarZoomOut() = 0;
    virtual void toolbarZoomOriginal() = 0;
    virtual void toolbarFit() = 0;
    virtual void toolbarRotateClockwise() = 0;
    virtual void toolbarRotateCounterclockwise() = 0;

    // Tools. A name is one of "btnEditor_arrow" … "btnEditor_blur"; the sender already shows it
    // chosen. A tool given as such is shown chosen on the bottom bar.
    virtual void toolbarPrimitiveSet(const QString& tool) = 0;
    virtual void toolbarVelmoraToolSet(velmora::Tool tool) = 0;
    virtual void toolbarArrow() = 0;
    virtual void toolbarRectangle() = 0;
    virtual void toolbarLine() = 0;
    virtual void toolbarOval() = 0;
    virtual void toolbarPen() = 0;
    virtual void toolbarText() = 0;
    virtual void toolbarBubble() = 0;
    virtual void toolbarBlur() = 0;
    virtual void toolbarInsertImage() = 0;
    virtual void toolbarInsertScreenshot() = 0;
    // The area captured last, captured again and inserted; nothing when there is none.
    virtual void toolbarInsertCroppedArea() { }

    // Crop and resize; sizes in image pixels.
    virtual void toolbarCrop() = 0;
    virtual void toolbarCropWidthChanged(std::uint32_t width) = 0;
    virtual void toolbarCropHeightChanged(std::uint32_t height) = 0;
    virtual void toolbarCropSquare(bool square) = 0;
    virtual void toolbarCropFinish() = 0;
    virtual void toolbarCropCancel() = 0;
    virtual void toolbarResize() = 0;
    virtual void toolbarResizeWidthChanged(std::uint32_t width) = 0;
    virtual void toolbarResizeHeightChanged(std::uint32_t height) = 0;
    virtual void toolbarResizeSavePropors(bool keep) = 0;
    virtual void toolbarResizeFinish() = 0;
    virtual void toolbarResizeCancel() = 0;

    // Colour, shadow and line width.
    virtual void toolbarColorChooser() = 0;
    virtual void toolbarPanelWidthShadowStroke() = 0;
    virtual void toolbarColorChosen(const QColor& color) = 0;
    virtual void toolbarCustomColor() = 0;
    virtual void toolbarUseShadow(bool shadow) = 0;
    virtual void toolbarWidthChanged(double width) = 0;
    // The line width one step (2 pixels) wider or narrower, as the menu's width items ask.
    virtual void toolbarWidthIncrease() = 0;
    virtual void toolbarWidthDecrease() = 0;
    // The drawing colour: the last one chosen, else the one of the settings.
    virtual QColor getCurrentColor() = 0;

    // Copy as the menu asks: the title while the title field edits, else the image; and copy
    // then close the editor with a message saying so.
    virtual void editorCopy() = 0;
    virtual void editorCopyAndClose() = 0;
};
