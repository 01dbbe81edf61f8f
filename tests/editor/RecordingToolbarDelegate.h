#pragma once

#include "editor/TRImageEditorToolbarDelegate.h"

#include <QColor>
#include <QString>
#include <QStringList>

#include <cstdint>

namespace tavrilen::test {

// A tool bar delegate that writes down the name of every command it hears (not the questions);
// undo and redo are possible as the test says.
class RecordingToolbarDelegate : public TRImageEditorToolbarDelegate {
public:
    void toolbarOpen() override { heard << QStringLiteral("toolbarOpen"); }
    void toolbarNew() override { heard << QStringLiteral("toolbarNew"); }
    void toolbarClose() override { heard << QStringLiteral("toolbarClose"); }
    void toolbarChangeTitle() override { heard << QStringLiteral("toolbarChangeTitle"); }
    void toolbarFiletypeChanged() override { heard << QStringLiteral("toolbarFiletypeChanged"); }
    void showOrHideElements() override { heard << QStringLiteral("showOrHideElements"); }
    void toolbarLiteMode() override { heard << QStringLiteral("toolbarLiteMode"); }
    void toolbarUndo() override { heard << QStringLiteral("toolbarUndo"); }
    void toolbarRedo() override { heard << QStringLiteral("toolbarRedo"); }
    void toolbarWipe() override { heard << QStringLiteral("toolbarWipe"); }
    bool toolbarCanUndo() override { return canUndo; }
    bool toolbarCanRedo() override { return canRedo; }
    bool toolbarCanWipe() override { return false; }
    void toolbarZoomIn() override { heard << QStringLiteral("toolbarZoomIn"); }
    void toolbarZoomOut() override { heard << QStringLiteral("toolbarZoomOut"); }
    void toolbarZoomOriginal() override { heard << QStringLiteral("toolbarZoomOriginal"); }
    void toolbarFit() override { heard << QStringLiteral("toolbarFit"); }
    void toolbarRotateClockwise() override { heard << QStringLiteral("toolbarRotateClockwise"); }
    void toolbarRotateCounterclockwise() override { heard << QStringLiteral("toolbarRotateCounterclockwise"); }
    void toolbarPrimitiveSet(const QString& tool) override
    {
        heard << QStringLiteral("toolbarPrimitiveSet");
        static_cast<void>(tool);
    }
    void toolbarVelmoraToolSet(velmora::Tool tool) override
    {
        heard << QStringLiteral("toolbarVelmoraToolSet");
        static_cast<void>(tool);
    }
    void toolbarArrow() override { heard << QStringLiteral("toolbarArrow"); }
    void toolbarRectangle() override { heard << QStringLiteral("toolbarRectangle"); }
    void toolbarLine() override { heard << QStringLiteral("toolbarLine"); }
    void toolbarOval() override { heard << QStringLiteral("toolbarOval"); }
    void toolbarPen() override { heard << QStringLiteral("toolbarPen"); }
    void toolbarText() override { heard << QStringLiteral("toolbarText"); }
    void toolbarBubble() override { heard << QStringLiteral("toolbarBubble"); }
    void toolbarBlur() override { heard << QStringLiteral("toolbarBlur"); }
    void toolbarInsertImage() override { heard << QStringLiteral("toolbarInsertImage"); }
    void toolbarInsertScreenshot() override { heard << QStringLiteral("toolbarInsertScreenshot"); }
    void toolbarCrop() override { heard << QStringLiteral("toolbarCrop"); }
    void toolbarCropWidthChanged(std::uint32_t width) override
    {
        heard << QStringLiteral("toolbarCropWidthChanged");
        static_cast<void>(width);
    }
    void toolbarCropHeightChanged(std::uint32_t height) override
    {
        heard << QStringLiteral("toolbarCropHeightChanged");
        static_cast<void>(height);
    }
    void toolbarCropSquare(bool square) override
    {
        heard << QStringLiteral("toolbarCropSquare");
        static_cast<void>(square);
    }
    void toolbarCropFinish() override { heard << QStringLiteral("toolbarCropFinish"); }
    void toolbarCropCancel() override { heard << QStringLiteral("toolbarCropCancel"); }
    void toolbarResize() override { heard << QStringLiteral("toolbarResize"); }
    void toolbarResizeWidthChanged(std::uint32_t width) override
    {
        heard << QStringLiteral("toolbarResizeWidthChanged");
        static_cast<void>(width);
    }
    void toolbarResizeHeightChanged(std::uint32_t height) override
    {
        heard << QStringLiteral("toolbarResizeHeightChanged");
        static_cast<void>(height);
    }
    void toolbarResizeSavePropors(bool keep) override
    {
        heard << QStringLiteral("toolbarResizeSavePropors");
        static_cast<void>(keep);
    }
    void toolbarResizeFinish() override { heard << QStringLiteral("toolbarResizeFinish"); }
    void toolbarResizeCancel() override { heard << QStringLiteral("toolbarResizeCancel"); }
    void toolbarColorChooser() override { heard << QStringLiteral("toolbarColorChooser"); }
    void toolbarPanelWidthShadowStroke() override { heard << QStringLiteral("toolbarPanelWidthShadowStroke"); }
    void toolbarColorChosen(const QColor& color) override
    {
        heard << QStringLiteral("toolbarColorChosen");
        static_cast<void>(color);
    }
    void toolbarCustomColor() override { heard << QStringLiteral("toolbarCustomColor"); }
    void toolbarUseShadow(bool shadow) override
    {
        heard << QStringLiteral("toolbarUseShadow");
        static_cast<void>(shadow);
    }
    void toolbarWidthChanged(double width) override
    {
        heard << QStringLiteral("toolbarWidthChanged");
        static_cast<void>(width);
    }
    void toolbarWidthIncrease() override { heard << QStringLiteral("toolbarWidthIncrease"); }
    void toolbarWidthDecrease() override { heard << QStringLiteral("toolbarWidthDecrease"); }
    QColor getCurrentColor() override
    {
        heard << QStringLiteral("getCurrentColor");
        return QColor();
    }
    void editorCopy() override { heard << QStringLiteral("editorCopy"); }
    void editorCopyAndClose() override { heard << QStringLiteral("editorCopyAndClose"); }
    void toolbarSave() override { heard << QStringLiteral("toolbarSave"); }
    void toolbarUpload() override { heard << QStringLiteral("toolbarUpload"); }
    void toolbarExport() override { heard << QStringLiteral("toolbarExport"); }

    QStringList heard;
    bool canUndo = false;
    bool canRedo = false;
};

} // namespace tavrilen::test
