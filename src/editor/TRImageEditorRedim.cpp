#include "editor/TRImageEditorRedim.h"

#include "editor/TRImageEditorBars.h"
#include "editor/TRImageEditorCanvas.h"
#include "editor/TRImageEditorCropPanel.h"
#include "editor/TRImageEditorPrimitiveBridge.h"
#include "editor/TRImageEditorResizePanel.h"
#include "editor/TRImageEditorWindow.h"
#include "editor/TRRedimPanelPlacement.h"
#include "velmora/Velmora.h"

using velmora::result::IsFailure;

TRImageEditorRedim::TRImageEditorRedim(TRImageEditorWindow& window, TRImageEditorCropPanel& cropPanel,
                                       TRImageEditorResizePanel& resizePanel, WithEngine withEngine)
    : m_window(window)
    , m_cropPanel(cropPanel)
    , m_resizePanel(resizePanel)
    , m_withEngine(std::move(withEngine))
{
}

void TRImageEditorRedim::show(TRImageEditorRedimPanel& panel, TRImageEditorRedimPanel& other)
{
    if (panel.isVisible())
        return;
    other.hide();
    panel.show();
    panel.raise();
    panel.takeFocus();
    syncValues();
    syncPosition();
}

void TRImageEditorRedim::startCrop()
{
    if (!m_withEngine([](velmora::IEditor& editor) { editor.StartCrop(); }))
        return;
    if (m_window.bars())
        m_window.bars()->activatePrimWithTitle(TRImageEditorPrimitiveBridge::stringForCrop());
    show(m_cropPanel, m_resizePanel);
}

void TRImageEditorRedim::startResize()
{
    if (!m_withEngine([](velmora::IEditor& editor) {
            editor.StartResize();
            editor.SetRedimRegular(true);
        }))
        return;
    if (m_window.bars())
        m_window.bars()->activatePrimWithTitle(TRImageEditorPrimitiveBridge::stringForResize());
    show(m_resizePanel, m_cropPanel);
}

void TRImageEditorRedim::setWidth(std::uint32_t width)
{
    m_withEngine([width](velmora::IEditor& editor) { editor.SetRedimWidth(width); });
    syncValues();
}

void TRImageEditorRedim::setHeight(std::uint32_t height)
{
    m_withEngine([height](velmora::IEditor& editor) { editor.SetRedimHeight(height); });
    syncValues();
}

void TRImageEditorRedim::setRegular(bool regular)
{
    velmora::ResultCode result = velmora::result::kDone;
    if (m_withEngine([&](velmora::IEditor& editor) { result = editor.SetRedimRegular(regular); }) && !IsFailure(result))
        syncValues();
}

void TRImageEditorRedim::finish()
{
    m_withEngine([](velmora::IEditor& editor) { editor.FinishRedim(); });
}

void TRImageEditorRedim::cancel()
{
    m_withEngine([](velmora::IEditor& editor) { editor.CancelRedim(); });
}

void TRImageEditorRedim::finished()
{
    m_cropPanel.hide();
    m_resizePanel.hide();
}

TRImageEditorRedimPanel* TRImageEditorRedim::shownPanel() const
{
    if (m_cropPanel.isVisible())
        return &m_cropPanel;
    if (m_resizePanel.isVisible())
        return &m_resizePanel;
    return nullptr;
}

void TRImageEditorRedim::syncValues()
{
    TRImageEditorRedimPanel* panel = shownPanel();
    if (!panel)
        return;
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    bool regular = false;
    bool read = false;
    m_withEngine([&](velmora::IEditor& editor) {
        read = !IsFailure(editor.GetRedimWidth(&width)) && !IsFailure(editor.GetRedimHeight(&height))
               && !IsFailure(editor.GetRedimRegular(&regular));
    });
    if (read)
        panel->setWidthHeight(width, height, regular);
}

void TRImageEditorRedim::syncPosition()
{
    TRImageEditorRedimPanel* panel = shownPanel();
    if (!panel)
        return;
    velmora::ScreenPoint low;
    velmora::ScreenPoint high;
    bool read = false;
    m_withEngine([&](velmora::IEditor& editor) { read = !IsFailure(editor.GetRedimPosition(&low, &high)); });
    if (!read)
        return;
    TRImageEditorCanvas& canvas = m_window.canvas();
    const qreal s = canvas.devicePixelRatioF();
    // The rectangle in canvas points, y up as the engine has it.
    const QRectF rect(low.x / s, low.y / s, (high.x - low.x) / s, (high.y - low.y) / s);
    const QPointF origin = TRRedimPanelPlacement::origin(rect, QSizeF(panel->size()), QSizeF(canvas.size()));
    // Back to Qt's y down, then into the window.
    const QPoint topLeft(static_cast<int>(origin.x()),
                         static_cast<int>(canvas.height() - origin.y() - panel->height()));
    panel->move(canvas.mapTo(&m_window, topLeft));
}
