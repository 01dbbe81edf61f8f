#include "capture/TRDelayedCapture.h"

#include "capture/TRCaptureFeedback.h"
#include "capture/TRCaptureNotifications.h"
#include "capture/TRDelayedScreenDelegate.h"
#include "capture/TRDesktopGeometry.h"
#include "capture/TRScreenMaker.h"
#include "capture/TRScreenTimerViewWindow.h"
#include "foundation/TRLogManager.h"
#include "foundation/TRNotificationCenter.h"
#include "image/TRImage.h"
#include "settings/TRSettingsManager.h"

#include <QCoreApplication>
#include <QPointer>

#include <algorithm>

TRDelayedCapture::TRDelayedCapture(Environment environment)
    : m_env(environment)
{
}

TRDelayedCapture::~TRDelayedCapture()
{
    // The shared service outlives the application object; windows cannot be destroyed then.
    if (!QCoreApplication::instance())
        (void)m_counterWindow.release();
    if (m_screenTimer)
        m_env.scheduler.cancel(m_screenTimer);
    if (m_observesCounter)
        m_env.notifications.removeObserver(m_counterObservation);
}

void TRDelayedCapture::after(int seconds, QObject* delegate, bool allScreens)
{
    std::lock_guard lock(m_lock);
    if (m_screenTimer) {
        m_env.scheduler.cancel(m_screenTimer);
        m_screenTimer = 0;
    }
    if (!m_counterWindow)
        createCounterWindow();
    m_counterWindow->startCounting();
    // The picture is taken half a second before the delay ends, once the countdown is gone.
    const float delay = std::max(0.0f, float(seconds) - 0.5f);
    QPointer<QObject> target(delegate);
    m_screenTimer = m_env.scheduler.singleShot(trSeconds(delay), [this, target, allScreens] {
        {
            std::lock_guard lock(m_lock);
            m_screenTimer = 0;
        }
        m_env.screenMaker.whenScreensReady(
            [this, target, allScreens] {
                if (allScreens)
                    multipleScreenWithDelegate(target.data());
                else
                    fullScreenWithDelegate(target.data());
            },
            [this] { m_env.notifications.post(TRNotificationName::closeStatusBarMenus); });
    });
}

void TRDelayedCapture::deliver(const std::shared_ptr<TRImage>& image, QObject* delegate)
{
    // A failed capture was shown to the user; the delegate gets no picture for it.
    if (image) {
        if (auto* receiver = dynamic_cast<TRDelayedScreenDelegate*>(delegate))
            receiver->delayedScreenImage(image);
    }
    m_env.notifications.post(TRNotificationName::closeStatusBarMenus);
}

void TRDelayedCapture::multipleScreenWithDelegate(QObject* delegate)
{
    deliver(m_env.screenMaker.makeMultipleScreen(), delegate);
}

void TRDelayedCapture::fullScreenWithDelegate(QObject* delegate)
{
    if (m_env.settings.soundEffects()) {
        m_env.log.addActivity(QStringLiteral("Play sound : makeFullScreenWithDelegate. ScreenMaker"), TR_LOG_ORIGIN);
        m_env.feedback.playSound(QStringLiteral("Grab.aif"));
    }
    deliver(m_env.screenMaker.makeFullScreen(), delegate);
}

void TRDelayedCapture::createCounterWindow()
{
    const TRDesktopGeometry::Desktop d = m_env.geometry.desktop();
    const QRectF main = d.screens.isEmpty() ? QRectF() : d.screens.first().frame();
    m_counterWindow = std::make_unique<TRScreenTimerViewWindow>(main, m_env.scheduler, m_env.notifications);
    if (!m_observesCounter) {
        m_observesCounter = true;
        m_counterObservation = m_env.notifications.addObserver(TRNotificationName::removeFullscreenAfterDelayCounter,
                                                               nullptr, [this](auto&&...) { stopCounter(); });
    }
}

void TRDelayedCapture::stopCounter()
{
    std::lock_guard lock(m_lock);
    if (m_screenTimer) {
        m_env.scheduler.cancel(m_screenTimer);
        m_screenTimer = 0;
    }
    if (m_counterWindow)
        m_counterWindow->hide();
}

bool TRDelayedCapture::isPending() const
{
    std::lock_guard lock(m_lock);
    return m_screenTimer != 0 && m_env.scheduler.isActive(m_screenTimer);
}
