/*
 * Fits a shared size panel to cropping. The constructor hands the base its look, and each send
 * override passes its argument unchanged to the matching toolbarCrop call of the delegate. Nothing
 * is stored or checked here, so a width of 0 goes through as it is.
 */
#include "editor/TRImageEditorCropPanel.h"

#include "editor/TRImageEditorToolbarDelegate.h"

TRImageEditorCropPanel::TRImageEditorCropPanel(TRImageEditorToolbarDelegate& delegate, QWidget* parent)
    : TRImageEditorRedimPanel(delegate, Look{QStringLiteral("TRImageEditorCrop"), QStringLiteral("Square"), 96, 172},
                              parent)
{
    setObjectName(QStringLiteral("TRImageEditorCropPanel"));
}

void TRImageEditorCropPanel::sendWidth(std::uint32_t width)
{
    delegate().toolbarCropWidthChanged(width);
}

void TRImageEditorCropPanel::sendHeight(std::uint32_t height)
{
    delegate().toolbarCropHeightChanged(height);
}

void TRImageEditorCropPanel::sendFlag(bool on)
{
    delegate().toolbarCropSquare(on);
}

void TRImageEditorCropPanel::sendFinish()
{
    delegate().toolbarCropFinish();
}

void TRImageEditorCropPanel::sendCancel()
{
    delegate().toolbarCropCancel();
}
