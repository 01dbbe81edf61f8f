#include "recorder/VRISettingsView.h"

#include "foundation/TRDarkTheme.h"
#include "recorder/VRIRecorderStrings.h"
#include "recorder/VRISettingsBubble.h"
#include "recorder/aboutView.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QStandardItemModel>
#include <QVBoxLayout>

namespace {
void fill(QComboBox* popup, const QStringList& entries, int selected)
{
    popup->clear();
    popup->addItems(entries);
    popup->setCurrentIndex(selected);
}

void setEntryEnabled(QComboBox* popup, int entry, bool on)
{
    if (auto* items = qobject_cast<QStandardItemModel*>(popup->model()))
        if (QStandardItem* item = items->item(entry))
            item->setEnabled(on);
}
} // namespace

VRISettingsView::VRISettingsView(VRISettingsModel& model, std::function<void(const QString&)> refused,
                                 std::function<void()> openGuide, QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::WindowStaysOnTopHint)
    , m_model(model)
    , m_refused(std::move(refused))
{
    setObjectName(QStringLiteral("VRISettingsView"));
    setWindowTitle(VRIRecorderStrings::text("VRISettingsWindowTitleString"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(10, 8, 10, 8);
    m_frameratePopup = addPopup("frameratePopup");
    m_qualityPopup = addPopup("qualityPopup");
    m_captureCursorToggle = new QCheckBox(VRIRecorderStrings::text("VRICaptureMouseCursor"), this);
    m_captureCursorToggle->setObjectName(QStringLiteral("captureCursorToggle"));
    layout->addWidget(m_captureCursorToggle);
    m_captureClicksToggle = new QCheckBox(VRIRecorderStrings::text("VRICaptureMouseClicks"), this);
    m_captureClicksToggle->setObjectName(QStringLiteral("captureClicksToggle"));
    layout->addWidget(m_captureClicksToggle);
    layout->addWidget(new QLabel(VRIRecorderStrings::text("VRIWebcam"), this));
    m_webcamPopup = addPopup("webcamPopup");
    // The help icon stands just left of the sound label.
    auto* audioRow = new QHBoxLayout;
    audioRow->setContentsMargins(5, 0, 0, 0);
    audioRow->setSpacing(3);
    audioRow->addWidget(new aboutView(std::move(openGuide), this));
    audioRow->addWidget(new QLabel(VRIRecorderStrings::text("VRIAudio"), this), 1);
    layout->addLayout(audioRow);
    m_audioInput1Popup = addPopup("audioInput1Popup");
    m_audioInput2Popup = addPopup("audioInput2Popup");
    setFixedWidth(220);

    connect(m_frameratePopup, &QComboBox::activated, this, [this](int entry) { m_model.chooseFramerate(entry); });
    connect(m_qualityPopup, &QComboBox::activated, this, [this](int entry) { m_model.chooseQuality(entry); });
    connect(m_captureCursorToggle, &QCheckBox::toggled, this, [this](bool on) {
        if (m_filling)
            return;
        m_model.setCaptureMouseCursor(on);
        if (!on)
            m_captureClicksToggle->setChecked(false);
        m_captureClicksToggle->setEnabled(on);
    });
    connect(m_captureClicksToggle, &QCheckBox::toggled, this, [this](bool on) {
        if (!m_filling)
            m_model.setCaptureMouseClicks(on);
    });
    connect(m_webcamPopup, &QComboBox::activated, this, [this](int entry) {
        if (auto refused = m_model.chooseWebcam(entry))
            refuse(*refused);
    });
    for (int input : {1, 2}) {
        QComboBox* popup = input == 1 ? m_audioInput1Popup : m_audioInput2Popup;
        connect(popup, &QComboBox::activated, this, [this, input](int entry) {
            if (auto refused = m_model.chooseAudioInput(input, entry))
                return refuse(*refused);
            disableTakenEntries();
        });
    }
}

QComboBox* VRISettingsView::addPopup(const char* name)
{
    auto* popup = new QComboBox(this);
    popup->setObjectName(QString::fromLatin1(name));
    layout()->addWidget(popup);
    return popup;
}

void VRISettingsView::showBelowPoint(const QPoint& point)
{
    if (!m_bubble) {
        m_bubble = true;
        setWindowFlags(Qt::Tool | Qt::WindowStaysOnTopHint | Qt::FramelessWindowHint);
        // Room for the pointer above the controls.
        layout()->setContentsMargins(10, 8 + int(VRISettingsBubble::pointerHeight), 10, 8);
    }
    reload();
    adjustSize();
    // The pointer's tip at the point.
    move(point.x() - width() / 2, point.y());
    show();
    raise();
    activateWindow();
}

void VRISettingsView::showFullScreenForm(const std::optional<QPoint>& origin, std::function<void(const QRect&)> moved)
{
    if (m_bubble) {
        m_bubble = false;
        setWindowFlags(Qt::Tool | Qt::WindowStaysOnTopHint);
        layout()->setContentsMargins(10, 8, 10, 8);
        clearMask();
    }
    reload();
    adjustSize();
    if (origin)
        move(*origin);
    show();
    raise();
    activateWindow();
    m_moved = std::move(moved);
}

void VRISettingsView::moveEvent(QMoveEvent* event)
{
    QWidget::moveEvent(event);
    if (m_moved && isVisible())
        m_moved(frameGeometry());
}

void VRISettingsView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    emit shownChanged(true);
}

void VRISettingsView::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    m_moved = nullptr;
    emit shownChanged(false);
}

void VRISettingsView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QPainterPath outline = VRISettingsBubble::path(QSizeF(size()), m_bubble ? VRISettingsBubble::TopPointer
                                                                                  : VRISettingsBubble::NoPointer);
    const VRISettingsBubble::Colours colours = VRISettingsBubble::colours(m_dark);
    painter.fillRect(rect(), colours.fill);
    painter.fillPath(outline, colours.fill);
    painter.setPen(QPen(colours.stroke, 1));
    painter.drawPath(outline.translated(0.5, 0.5));
}

void VRISettingsView::resizeEvent(QResizeEvent*)
{
    // Without a compositor nothing outside the outline may be drawn: the window takes its shape.
    if (m_bubble)
        setMask(QRegion(
            VRISettingsBubble::path(QSizeF(size()), VRISettingsBubble::TopPointer).toFillPolygon().toPolygon()));
}

void VRISettingsView::applyAppearance()
{
    m_dark = TRDarkTheme::isDarkMode();
    const VRISettingsBubble::Colours colours = VRISettingsBubble::colours(m_dark);
    QPalette colouring = palette();
    colouring.setColor(QPalette::Window, colours.fill);
    for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        colouring.setColor(role, colours.text);
    setPalette(colouring);
    update();
}

void VRISettingsView::reload()
{
    applyAppearance();
    m_filling = true;
    const VRISettingsModel::Choices choices = m_model.reload();
    fill(m_frameratePopup, choices.framerateEntries, choices.framerate);
    fill(m_qualityPopup, choices.qualityEntries, choices.quality);
    m_captureCursorToggle->setChecked(choices.captureCursor);
    m_captureClicksToggle->setChecked(choices.captureClicks);
    m_captureClicksToggle->setEnabled(choices.captureCursor);
    fill(m_webcamPopup, choices.webcamEntries, choices.webcam);
    fill(m_audioInput1Popup, choices.audioEntries, choices.audioInput1);
    fill(m_audioInput2Popup, choices.audioEntries, choices.audioInput2);
    disableTakenEntries();
    m_filling = false;
    // Every show starts at the first control, whichever had the keys when the panel last hid.
    m_frameratePopup->setFocus(Qt::OtherFocusReason);
}

void VRISettingsView::disableTakenEntries()
{
    for (int entry = 1; entry < m_audioInput1Popup->count(); ++entry) {
        setEntryEnabled(m_audioInput2Popup, entry, entry != m_audioInput1Popup->currentIndex());
        setEntryEnabled(m_audioInput1Popup, entry, entry != m_audioInput2Popup->currentIndex());
    }
}

void VRISettingsView::refuse(const QString& message)
{
    m_refused(message);
    reload();
}
