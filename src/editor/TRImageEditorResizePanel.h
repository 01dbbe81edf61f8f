#pragma once

#include "editor/TRImageEditorRedimPanel.h"

// The resize's panel: width, height, proportions kept.
class TRImageEditorResizePanel : public TRImageEditorRedimPanel {
    Q_OBJECT
public:
    TRImageEditorResizePanel(TRImageEditorToolbarDelegate& delegate, QWidget* parent = nullptr);

protected:
    void sendWidth(std::uint32_t width) override;
    void sendHeight(std::uint32_t height) override;
    void sendFlag(bool on) override;
    void sendFinish() override;
    void sendCancel() override;
};
