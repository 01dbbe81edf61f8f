#pragma once

#include "editor/TRImageEditorBars.h"
#include "editor/TRImageEditorTooltipProtocol.h"

#include <QColor>
#include <QList>
#include <QString>
#include <QWidget>

#include <functional>

class TRColorPickerButton;
class TREditorImageButton;
class TRImageEditorToolbarDelegate;
class TRMouseTrackerDelegate;
class TRNotificationCenter;
class TRWidthSlider;

// The editor window's bottom bar: the colour swatch, the line-width slider, the eight tools in
// three joined groups with crop and resize, and the external-editor button at the right. It
// keeps no editing state: every click goes to the tool bar delegate, and it shows the current
// tool by keeping exactly one button pressed.
//
// It answers the controller as the window's bars. Until the window has its top bar there is no
// title field to rename in, and the file type is the one the settings name.
class TRImageEditorBotbar : public QWidget, public TRImageEditorBars, public TRImageEditorTooltipProtocol {
    Q_OBJECT
public:
    static constexpr int barHeight = 38;
    static constexpr int minWidth = 549;

    // notifications (may be null): where another external editor being picked is heard.
    TRImageEditorBotbar(TRImageEditorToolbarDelegate& delegate, std::function<int()> filetype,
                        TRNotificationCenter* notifications = nullptr, QWidget* parent = nullptr);

    // Presses the first button with that title alone; false (and nothing changes) without one.
    bool pressButtonWithTitle(const QString& title);

    // TRImageEditorBars.
    void startRenaming() override { }
    void stopRenaming() override { }
    bool isTitleInFocus() const override { return false; }
    int filetype() const override { return m_filetype ? m_filetype() : 1; }
    void liteModeInZemla() override { }
    void highlightVelmoraTool(velmora::Tool tool) override;
    void activatePrimWithTitle(const QString& name) override { pressButtonWithTitle(name); }
    // The slider's value, without an action.
    void setLineWidth(double width) override;
    void setEditorColor(const QColor& color) override;
    QPoint bottomToolbarTopLeftCorner() const override { return geometry().topLeft(); }

    // Tooltips open above the bar, at its top edge.
    int tooltipPosition() const override { return 0; }
    QPoint toolbarBasePoint() const override;
    // The tool, crop, resize and external-editor buttons report the pointer to it; the swatch
    // and the slider do not.
    void setTooltipDelegate(TRMouseTrackerDelegate* delegate);

    TRColorPickerButton& colorPickerButton() { return *m_colorPickerButton; }
    TRWidthSlider& widthSlider() { return *m_widthSlider; }
    // Arrow, rectangle, oval, line, pen, text, bubble, blur, crop, resize, external editor.
    const QList<TREditorImageButton*>& buttons() const { return m_buttons; }
    TREditorImageButton* button(const QString& title) const;
    // The external-editor button takes the icon of the editor the settings name now.
    void resetExternalEditor();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    TREditorImageButton* makeButton(const QString& title, int x, int tag);
    void activatePrimButton(TREditorImageButton* button);

    TRImageEditorToolbarDelegate& m_delegate;
    std::function<int()> m_filetype;
    TRColorPickerButton* m_colorPickerButton;
    TRWidthSlider* m_widthSlider;
    TREditorImageButton* m_extEditorButton = nullptr;
    QList<TREditorImageButton*> m_buttons;
};
