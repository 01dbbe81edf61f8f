#pragma once

#include "foundation/TRScheduler.h"

#include <QRect>
#include <QWidget>

#include <functional>
#include <optional>

class TRAnalytics;
class TRTagTooltipView;

// The small bubble under the tray icon ("Drop here", "Image saved"). It hides itself six
// seconds after it was shown; a click runs the attached action and hides it.
class TRTagTooltipWindow : public QWidget {
    Q_OBJECT
public:
    using Action = std::function<void()>;
    // The screen rectangle of the tray icon; empty when the tray does not say where it is.
    using Anchor = std::function<QRect()>;

    static constexpr double hideAfterSeconds = 6.0;
    static constexpr double showDelaySeconds = 0.3;

    explicit TRTagTooltipWindow(TRScheduler& scheduler);
    ~TRTagTooltipWindow() override;

    void setText(const QString& text);
    QString text() const;
    void setStatusItem(Anchor anchor) { m_statusItem = std::move(anchor); }
    void setAction(Action action) { m_action = std::move(action); }
    Action action() const { return m_action; }

    void show();
    // show() 0.3 seconds later.
    void showAD();
    void hide();
    void viewWasClicked();

    // A text with nothing to click ("Logged in", "Drop taken"), 0.3 seconds later.
    void showMessage(const QString& text);
    // "Image saved", "Movie saved", "File saved" (the TagTooltip text `key`), 0.3 seconds later: a
    // click shows the file in its folder through `reveal` and, where a source is given, counts as
    // a click on the tooltip of that source.
    void showSaved(const QString& key, const QString& path, std::function<void(const QString& path)> reveal,
                   const TRAnalytics* usage = nullptr, std::optional<int> source = std::nullopt);

    TRTagTooltipView* view() const { return m_view; }

    // Where the bubble goes: centred under the anchor, its top on the anchor's bottom edge; over
    // it instead when the anchor sits in the lower half of its screen (a panel at the bottom),
    // and moved sideways to stay on the screen. Without an anchor, the top-right corner of the
    // screen's free area (the screen the pointer is on) stands in.
    static QRect placement(const QRect& anchor, const QSize& size, const QRect& screen);

private:
    TRScheduler& m_scheduler;
    TRTagTooltipView* m_view;
    Anchor m_statusItem;
    Action m_action;
    TRScheduler::TimerId m_hideTimer = 0;
    TRScheduler::TimerId m_showTimer = 0;
};
