#pragma once

#include "teamsharing/TRSlackTeam.h"
#include "teamsharing/ui/TRZemlaExportChannelsView.h"

#include <QObject>
#include <QPoint>
#include <QPointer>

class TRNotificationCenter;
class TRZemlaExportWindow;

// Presents the export-to-team window as a pop-up under a point of another window: its top edge
// at the point, five points to the left of it, moved back onto the screen where it would pass
// the screen's right or bottom edge. It closes on any key that reaches it (the filter keeps the
// keys it reads) and when the channel listing closes its loading state ("Close animation").
// The window is made once and shown and hidden from then on.
class TRZemlaExportController : public QObject {
public:
    static constexpr int leftOffset = 5;

    TRZemlaExportController(TRZemlaExportChannelsView::Accounts accounts, TRNotificationCenter* notifications);
    ~TRZemlaExportController() override;

    TRZemlaExportWindow* window() const { return m_window; }
    // The teams, and the filter ready for typing.
    void populateExport(const QString& resnapID, const QList<TRSlackTeam>& teams);
    void setTeam(const QList<TRSlackTeam>& teams);
    void setTeamId(const QString& teamId);
    bool isVisible() const;
    // Shows the pop-up under the point (global coordinates) of the window, with the keyboard.
    void showForWindow(QWidget* parent, const QPoint& below);
    void hide();
    void closeAnimation() { hide(); }
    // Where the pop-up goes for the point on a screen of that area.
    static QPoint placeFor(const QPoint& below, const QSize& size, const QRect& screen);

private:
    TRNotificationCenter* m_notifications;
    QPointer<TRZemlaExportWindow> m_window;
};
