#pragma once

#include <cstdint>
#include <functional>

namespace velmora {
class IEditor;
}

class TRImageEditorCropPanel;
class TRImageEditorRedimPanel;
class TRImageEditorResizePanel;
class TRImageEditorWindow;

// The crop and the resize of the editor's image: the engine's redim mode and the panel that
// shows its width, height and square (or kept proportions) box, placed by the engine's redim
// rectangle. One panel shows at a time; both go when the engine reports the redim finished.
class TRImageEditorRedim {
public:
    // Runs the call on the engine; false when there is none.
    using WithEngine = std::function<bool(const std::function<void(velmora::IEditor&)>&)>;

    TRImageEditorRedim(TRImageEditorWindow& window, TRImageEditorCropPanel& cropPanel,
                       TRImageEditorResizePanel& resizePanel, WithEngine withEngine);

    void startCrop();
    // A resize always starts with its proportions kept, whatever the panel showed last.
    void startResize();
    void setWidth(std::uint32_t width);
    void setHeight(std::uint32_t height);
    // Square for a crop, kept proportions for a resize.
    void setRegular(bool regular);
    void finish();
    void cancel();
    // The engine ended the redim: the panels go.
    void finished();

    TRImageEditorRedimPanel* shownPanel() const;
    // The shown panel takes the engine's values; a failed read leaves its previous ones.
    void syncValues();
    // The shown panel moves beside the engine's redim rectangle.
    void syncPosition();

private:
    void show(TRImageEditorRedimPanel& panel, TRImageEditorRedimPanel& other);

    TRImageEditorWindow& m_window;
    TRImageEditorCropPanel& m_cropPanel;
    TRImageEditorResizePanel& m_resizePanel;
    WithEngine m_withEngine;
};
