#include "recorder/webcam/TRWebcamOptions.h"

#include "foundation/TRScheduler.h"
#include "foundation/TRStrings.h"
#include "recorder/webcam/TRWebcamOptionsDelegate.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPainter>

#include <algorithm>

using namespace std::chrono_literals;

namespace {
QLabel* label(QWidget* parent, const QRect& frame, const QString& key)
{
    auto* field = new QLabel(TRStrings::text(QStringLiteral("TRWebcam"), key), parent);
    field->setGeometry(frame);
    field->setStyleSheet(QStringLiteral("color: grey; background: transparent;"));
    return field;
}
} // namespace

TRWebcamOptions::TRWebcamOptions(TRScheduler& scheduler, QWidget* parent)
    : QWidget(parent)
    , m_scheduler(scheduler)
    , m_webcamBox(new QComboBox(this))
    , m_micBox(new QComboBox(this))
    , m_btnMuteMic(new QCheckBox(TRStrings::text(QStringLiteral("TRWebcam"), QStringLiteral("TRTurnMicOn")), this))
{
    setObjectName(QStringLiteral("TRWebcamOptions"));
    resize(300, 134);
    // Laid out top-down: camera label and box, microphone label and box, the sound switch.
    label(this, QRect(8, 4, 100, 18), QStringLiteral("TRWebcam"));
    m_webcamBox->setObjectName(QStringLiteral("webcamBox"));
    m_webcamBox->setGeometry(10, 22, 280, 26);
    label(this, QRect(8, 50, 100, 18), QStringLiteral("TRMic"));
    m_micBox->setObjectName(QStringLiteral("micBox"));
    m_micBox->setGeometry(10, 68, 280, 26);
    m_btnMuteMic->setObjectName(QStringLiteral("btnMuteMic"));
    m_btnMuteMic->setGeometry(8, 100, 200, 26);
    m_btnMuteMic->setChecked(true);
    m_btnMuteMic->setStyleSheet(QStringLiteral("color: white;"));
    connect(m_btnMuteMic, &QCheckBox::toggled, this, [this] {
        if (m_delegate)
            m_delegate->soundMuting();
    });
    const auto changed = [this] {
        if (!m_refreshing)
            comboBoxSelectionDidChange();
    };
    connect(m_webcamBox, &QComboBox::currentIndexChanged, this, changed);
    connect(m_micBox, &QComboBox::currentIndexChanged, this, changed);
}

TRWebcamOptions::~TRWebcamOptions()
{
    m_scheduler.cancel(m_refreshTimer);
}

void TRWebcamOptions::initOptionsViewWithVideoDevicesArray(std::vector<TRCaptureDevice> cameras,
                                                           std::vector<TRCaptureDevice> microphones)
{
    std::erase_if(microphones, [](const TRCaptureDevice& device) {
        return device.localizedName.contains(QLatin1String("Soundflower"))
               || device.localizedName.contains(QLatin1String("Greatdy"));
    });
    m_webcamDevs = std::move(cameras);
    m_micDevs = std::move(microphones);
    m_refreshing = true;
    m_webcamBox->clear();
    for (const auto& device : m_webcamDevs)
        m_webcamBox->addItem(device.localizedName);
    m_micBox->clear();
    for (const auto& device : m_micDevs)
        m_micBox->addItem(device.localizedName);
    m_refreshing = false;
    m_scheduler.cancel(m_refreshTimer);
    m_refreshTimer = m_scheduler.singleShot(1000ms, [this] { afterRefresh(); });
}

bool TRWebcamOptions::isSoundMuted() const
{
    return !m_btnMuteMic->isChecked();
}

void TRWebcamOptions::afterRefresh()
{
    m_refreshTimer = 0;
    // The delegate is not told: the controller started with the default devices.
    m_refreshing = true;
    m_webcamBox->setCurrentIndex(m_webcamDevs.empty() ? -1 : 0);
    m_micBox->setCurrentIndex(m_micDevs.empty() ? -1 : 0);
    m_refreshing = false;
    m_currentWebcam = m_webcamDevs.empty() ? std::nullopt : std::optional(m_webcamDevs.front());
    m_currentMicrophone = m_micDevs.empty() ? std::nullopt : std::optional(m_micDevs.front());
}

void TRWebcamOptions::comboBoxSelectionDidChange()
{
    const auto at = [](const std::vector<TRCaptureDevice>& list, int index) -> std::optional<TRCaptureDevice> {
        index = std::max(index, 0);
        if (index >= int(list.size()))
            return std::nullopt;
        return list[std::size_t(index)];
    };
    std::optional<TRCaptureDevice> newCamera;
    std::optional<TRCaptureDevice> newMicrophone;
    if (auto camera = at(m_webcamDevs, m_webcamBox->currentIndex()); camera && camera != m_currentWebcam) {
        m_currentWebcam = camera;
        newCamera = camera;
    }
    if (auto microphone = at(m_micDevs, m_micBox->currentIndex()); microphone && microphone != m_currentMicrophone) {
        m_currentMicrophone = microphone;
        newMicrophone = microphone;
    }
    if ((newCamera || newMicrophone) && m_delegate)
        m_delegate->changeWebcameraPrefs(newCamera, newMicrophone);
}

void TRWebcamOptions::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0, 0, 0, 188));
    painter.drawRoundedRect(QRectF(rect()), 3, 3);
}
