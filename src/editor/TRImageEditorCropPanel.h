/*
 * Declares a panel that overrides the base's send methods for width, height, flag, finish and
 * cancel, so the shared panel drives crop calls.
 */
#pragma once

#include "editor/TRImageEditorRedimPanel.h"

// The crop's panel: width, height, a square crop.
class TRImageEditorCropPanel : public TRImageEditorRedimPanel {
    Q_OBJECT
public:
    TRImageEditorCropPanel(TRImageEditorToolbarDelegate& delegate, QWidget* parent = nullptr);

protected:
    void sendWidth(std::uint32_t width) override;
    void sendHeight(std::uint32_t height) override;
    void sendFlag(bool on) override;
    void sendFinish() override;
    void sendCancel() override;
};
