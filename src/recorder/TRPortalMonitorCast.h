#pragma once

#include "recorder/TRMonitorCast.h"

#include <QImage>
#include <QObject>

#include <memory>
#include <optional>

class TRCastFrameReader;
class TRDesktopPortal;
class TRPortalScreenCast;
class TRUserDefaults;

// The monitor cast of the desktop portal (org.freedesktop.portal.ScreenCast) read through
// PipeWire. The cast's restore token is kept in the user defaults ("ScreenRecordingRestoreToken",
// apart from the window captures' token), so that the desktop's chooser asks once.
class TRPortalMonitorCast final : public QObject, public TRMonitorCast {
    Q_OBJECT
public:
    static inline const QString restoreTokenKey = QStringLiteral("ScreenRecordingRestoreToken");

    TRPortalMonitorCast(TRDesktopPortal& portal, TRUserDefaults& defaults);
    // Ends the cast; waits for PipeWire's thread (call it from the main thread).
    ~TRPortalMonitorCast() override;

    void start(bool cursor, int framerate, std::function<void(const Started&)> done,
               std::function<void(const QString& reason)> ended) override;
    void forgetChoice() override;

    // The user's text of a cast that did not start, by the portal's outcome (TRPortalAnswer's).
    static QString refusalText(int outcome, const QString& problem);
    // The user's text where the desktop casts no monitor.
    static QString noCastText();
    // The byte order of a cast frame's pixels; none for a format no cast sends.
    static std::optional<TRCastPictures::Layout> layoutOf(QImage::Format format);

private:
    void started(int outcome, const QString& problem);

    TRDesktopPortal& m_portal;
    TRUserDefaults& m_defaults;
    std::unique_ptr<TRPortalScreenCast> m_cast;
    std::unique_ptr<TRCastFrameReader> m_reader;
    std::shared_ptr<TRCastPictures> m_pictures;
    std::function<void(const Started&)> m_done;
    std::function<void(const QString&)> m_ended;
    bool m_endTold = false;
};
