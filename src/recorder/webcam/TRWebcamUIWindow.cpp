#include "recorder/webcam/TRWebcamUIWindow.h"

#include "foundation/TRLogManager.h"
#include "foundation/TRScheduler.h"
#include "recorder/TRCameras.h"
#include "recorder/TRCaptureDevices.h"
#include "recorder/webcam/TRAnimatedTimeClock.h"
#include "recorder/webcam/TRRecordTimer.h"
#include "recorder/webcam/TRWebcamButton.h"
#include "recorder/webcam/TRWebcamOptions.h"
#include "recorder/webcam/TRWebcamUIControlProtocol.h"

#include <QMouseEvent>
#include <QTimer>

using namespace std::chrono_literals;

namespace {
// A 24th of a second, the countdown's tick.
constexpr std::chrono::milliseconds tick(41);
constexpr float tickSeconds = 0.0416666667f;
} // namespace

TRWebcamUIWindow::TRWebcamUIWindow(Environment environment, QWidget* parent)
    : QWidget(parent)
    , m_env(environment)
    , m_recordTimer(new TRRecordTimer(m_env.scheduler, this))
    , m_animatedClock(new TRAnimatedTimeClock(this))
    , m_settingsView(new TRWebcamOptions(m_env.scheduler, this))
{
    setObjectName(QStringLiteral("TRWebcamUIWindow"));
    m_recordTimer->hide();
    for (const char* name : {"settings", "video", "resnap", "snap", "cancel", "accept", "stopRecord"}) {
        auto* button = new TRWebcamButton(QString::fromLatin1(name), QRect(0, 0, 61, 48), this);
        button->setButtonDelegate([this](const QString& action) { triggerActionWithButtonTitle(action); });
        m_buttons[button->name()] = button;
    }
    m_animatedClock->resize(160, 160);
    m_animatedClock->hide();
    m_settingsView->hide();
    std::vector<TRCaptureDevice> microphones = m_env.devices.audioInputs();
    // The system's sound is no microphone.
    std::erase_if(microphones,
                  [](const TRCaptureDevice& device) { return device.uniqueId.endsWith(QLatin1String(".monitor")); });
    m_settingsView->initOptionsViewWithVideoDevicesArray(m_env.cameras.connectedCameras(), std::move(microphones));
    restoreUIToDefault();
    placeControls();
}

TRWebcamUIWindow::~TRWebcamUIWindow()
{
    m_env.scheduler.cancel(m_snapTimer);
}

TRWebcamButton* TRWebcamUIWindow::button(const QString& name) const
{
    const auto found = m_buttons.find(name);
    return found == m_buttons.end() ? nullptr : found->second;
}

void TRWebcamUIWindow::setShown(std::initializer_list<const char*> names, bool shown)
{
    for (const char* name : names)
        m_buttons.at(QString::fromLatin1(name))->setVisible(shown);
}

void TRWebcamUIWindow::placeControls()
{
    // Laid out from the bottom edge, as the window's controls stand over the picture.
    const int w = width();
    const int h = height();
    const auto at = [h](int x, int y, int width, int height) { return QRect(x, h - y - height, width, height); };
    m_buttons.at(QStringLiteral("settings"))->setGeometry(at(9, 9, 61, 48));
    for (const char* name : {"video", "resnap"})
        m_buttons.at(QString::fromLatin1(name))->setGeometry(at(w - 138, 9, 61, 48));
    for (const char* name : {"snap", "cancel", "accept", "stopRecord"})
        m_buttons.at(QString::fromLatin1(name))->setGeometry(at(w - 69, 9, 61, 48));
    m_recordTimer->setGeometry(at(13, 13, 174, 36));
    m_settingsView->setGeometry(at(10, 60, 300, 134));
    // The clock stands over the middle of the picture.
    m_animatedClock->move(w / 2 - 27, h / 2 - 27);
}

void TRWebcamUIWindow::resizeEvent(QResizeEvent*)
{
    placeControls();
}

void TRWebcamUIWindow::mousePressEvent(QMouseEvent* event)
{
    if (m_settingsView->isVisible())
        m_settingsView->hide();
    QWidget::mousePressEvent(event);
}

void TRWebcamUIWindow::triggerActionWithButtonTitle(const QString& name)
{
    static const std::map<QString, void (TRWebcamUIWindow::*)()> actions{
        {QStringLiteral("snap"), &TRWebcamUIWindow::snap},
        {QStringLiteral("cancel"), &TRWebcamUIWindow::cancel},
        {QStringLiteral("accept"), &TRWebcamUIWindow::accept},
        {QStringLiteral("resnap"), &TRWebcamUIWindow::resnap},
        {QStringLiteral("video"), &TRWebcamUIWindow::video},
        {QStringLiteral("stopRecord"), &TRWebcamUIWindow::stopRecord},
        {QStringLiteral("settings"), &TRWebcamUIWindow::settings},
    };
    const auto found = actions.find(name);
    if (found == actions.end())
        return;
    // On the next turn of the event loop: the button's own release handling ends first.
    QTimer::singleShot(0, this, [this, action = found->second] { (this->*action)(); });
}

void TRWebcamUIWindow::snap()
{
    if (m_makingPicture) {
        cancel();
        return;
    }
    m_makingPicture = true;
    m_env.scheduler.cancel(m_snapTimer);
    m_snapTimer = m_env.scheduler.repeating(tick, [this] { timeClocker(); });
    // "cancel" takes the place of "snap", under the pointer.
    m_buttons.at(QStringLiteral("cancel"))->setMouseIn(true);
    m_animatedClock->StartTimer();
    setShown({"snap", "video", "settings"}, false);
    m_settingsView->hide();
    setShown({"cancel"}, true);
}

void TRWebcamUIWindow::timeClocker()
{
    if (m_animatedClock->time() > 2.95f) {
        m_animatedClock->hide();
        if (m_animatedClock->time() < 50) {
            m_env.scheduler.cancel(m_snapTimer);
            m_snapTimer = 0;
            makePhoto();
        }
        // A late tick finds 100 and takes no second photo.
        m_animatedClock->StopTimer();
        return;
    }
    m_animatedClock->show();
    m_animatedClock->update();
    m_animatedClock->setTimingDegrees(std::uint64_t(float(m_animatedClock->timingDegrees()) - 5.0f));
    m_animatedClock->setTime(m_animatedClock->time() + tickSeconds);
    m_animatedClock->setTimingFull(3 - std::uint64_t(m_animatedClock->time()));
}

void TRWebcamUIWindow::makePhoto()
{
    m_env.log.addActivity(QStringLiteral("Making selfie"), TR_LOG_ORIGIN);
    m_animatedClock->hide();
    setShown({"cancel"}, false);
    setShown({"resnap", "accept"}, true);
    m_makingPicture = false;
    if (m_delegate)
        m_delegate->makePhoto();
}

void TRWebcamUIWindow::cancel()
{
    m_env.log.addActivity(QStringLiteral("Picture is cancelled"), TR_LOG_ORIGIN);
    m_makingPicture = false;
    m_env.scheduler.cancel(m_snapTimer);
    m_snapTimer = 0;
    m_animatedClock->StopTimer();
    restoreUIToDefault();
}

void TRWebcamUIWindow::accept()
{
    if (m_delegate)
        m_delegate->openImageInEditor();
}

void TRWebcamUIWindow::resnap()
{
    m_env.log.addActivity(QStringLiteral("Make selfie again"), TR_LOG_ORIGIN);
    restoreUIToDefault();
    if (m_delegate)
        m_delegate->retakePhoto();
}

void TRWebcamUIWindow::video()
{
    m_env.log.addActivity(QStringLiteral("Start recording Webcam video"), TR_LOG_ORIGIN);
    setShown({"accept", "cancel", "resnap", "settings", "snap", "video"}, false);
    m_settingsView->hide();
    setShown({"stopRecord"}, true);
    m_recordTimer->startTimer();
    if (m_delegate)
        m_delegate->startRecording();
}

void TRWebcamUIWindow::stopRecord()
{
    m_env.log.addActivity(QStringLiteral("Stop recording Webcam video"), TR_LOG_ORIGIN);
    m_recordTimer->stopTimer();
    restoreUIToDefault();
    if (m_delegate)
        m_delegate->stopRecording();
}

void TRWebcamUIWindow::settings()
{
    m_settingsView->setVisible(!m_settingsView->isVisible());
    m_settingsView->raise();
}

void TRWebcamUIWindow::restoreUIToDefault()
{
    setShown({"accept", "cancel", "resnap", "stopRecord"}, false);
    m_settingsView->hide();
    m_recordTimer->hide();
    m_animatedClock->hide();
    setShown({"settings", "snap", "video"}, true);
}
