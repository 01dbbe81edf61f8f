#pragma once

#include "capture/TRWindowCast.h"

#include <QObject>
#include <QPointer>

#include <memory>
#include <vector>

class TRCaptureFeedback;
class TRCastFrameReader;
class TRDesktopPortal;
class TRFilenameTemplate;
class TRPortalScreenCast;
class TRUserDefaults;

// A window's picture in a Wayland session: the desktop portal casts the window its chooser
// names, and the first whole frame of the cast is the picture. The cast's restore token is kept
// in the user defaults ("ScreenCastRestoreToken"), so that the chooser asks once and later
// captures (the previous area among them) get the same window while the desktop keeps it.
class TRPortalWindowCast : public QObject, public TRWindowCast {
    Q_OBJECT
public:
    static inline const QString restoreTokenKey = QStringLiteral("ScreenCastRestoreToken");
    // How long the first frame may take once the cast runs.
    static constexpr int frameTimeoutMs = 10000;

    TRPortalWindowCast(TRDesktopPortal& portal, TRUserDefaults& defaults, TRFilenameTemplate& titles,
                       TRCaptureFeedback& feedback);
    ~TRPortalWindowCast() override;

    bool castsWindows() const override;
    void captureWindow(std::function<void(const std::shared_ptr<TRImage>&)> done) override;

private:
    struct Capture;
    void end(const std::shared_ptr<Capture>& capture, const QImage& frame, const QString& failure);

    // The captures under way, kept until they end.
    std::vector<std::shared_ptr<Capture>> m_captures;
    TRDesktopPortal& m_portal;
    TRUserDefaults& m_defaults;
    TRFilenameTemplate& m_titles;
    TRCaptureFeedback& m_feedback;
};
