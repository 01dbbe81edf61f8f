#include "editor/TRImageEditorResizePanel.h"

#include "editor/TRImageEditorToolbarDelegate.h"

TRImageEditorResizePanel::TRImageEditorResizePanel(TRImageEditorToolbarDelegate& delegate, QWidget* parent)
    : TRImageEditorRedimPanel(
        delegate, Look{QStringLiteral("TRImageEditorResize"), QStringLiteral("Save proportions"), 102, 184}, parent)
{
    setObjectName(QStringLiteral("TRImageEditorResizePanel"));
}

void TRImageEditorResizePanel::sendWidth(std::uint32_t width)
{
    delegate().toolbarResizeWidthChanged(width);
}

void TRImageEditorResizePanel::sendHeight(std::uint32_t height)
{
    delegate().toolbarResizeHeightChanged(height);
}

void TRImageEditorResizePanel::sendFlag(bool on)
{
    delegate().toolbarResizeSavePropors(on);
}

void TRImageEditorResizePanel::sendFinish()
{
    delegate().toolbarResizeFinish();
}

void TRImageEditorResizePanel::sendCancel()
{
    delegate().toolbarResizeCancel();
}
