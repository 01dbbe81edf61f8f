#pragma once

#include "widgets/TRMouseTrackerDelegate.h"

#include <QObject>
#include <QPointer>
#include <QTimer>

#include <functional>
#include <memory>
#include <utility>

class QWidget;
class TRImageEditorTooltip;
class TRSettingsManager;

// The title-and-description boxes of the editor's bar buttons: resting half a second on a
// button shows its texts beside its bar; moving to another button moves the box at once;
// leaving hides it unless another button is entered within 0.03 seconds. Nothing is shown
// while the Appearance setting "Show tooltip editor" is off. Both delays are timers of the
// interface thread, so the box is only ever touched there.
class TRImageEditorTooltips : public QObject, public TRMouseTrackerDelegate {
    Q_OBJECT
public:
    struct Environment {
        TRSettingsManager& settings;
        // The editor window (the box stays above it); whether lite mode is pressed.
        std::function<QWidget*()> window;
        std::function<bool()> liteModePressed;
    };

    static constexpr int showDelayMs = 500;
    static constexpr int hideDelayMs = 30;

    explicit TRImageEditorTooltips(Environment environment);
    ~TRImageEditorTooltips() override;

    void mouseEntered(TRMouseTrackerProtocol* control) override;
    void mouseExited(TRMouseTrackerProtocol* control) override;
    void showTooltip();
    void hideTooltip();
    // Lite mode changed: a visible box takes the eye button's new texts.
    void liteModeChanged();

    bool isTooltipVisible() const;
    TRImageEditorTooltip& tooltip();

    // The title and description of a button's title, from the "ImageEditorTooltips" table.
    // uploadButtonType: the Appearance "Upload button type".
    static std::pair<QString, QString> texts(const QString& subject, bool liteMode, int uploadButtonType);

private:
    Environment m_env;
    std::unique_ptr<TRImageEditorTooltip> m_tooltip;
    TRMouseTrackerProtocol* m_subject = nullptr;
    QTimer m_timer;
};
