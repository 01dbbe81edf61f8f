#include "recorder/VRICustomStatusBarView.h"

#include "foundation/TRDarkTheme.h"
#include "foundation/TRScheduler.h"
#include "platform/TRKeyMapping.h"
#include "recorder/VRIRecorderStrings.h"
#include "settings/TRHotkey.h"
#include "settings/TRSettingsManager.h"
#include "widgets/TRControlArt.h"

#include <QFont>
#include <QImage>
#include <QKeySequence>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QSystemTrayIcon>

using namespace std::chrono_literals;

namespace {
// The item in points, and where its icon and counter lie in it (measured from the bottom left).
constexpr int itemWidth = 67;
constexpr int itemHeight = 22;

void printHotkey(QAction* item, const std::shared_ptr<TRHotkey>& hotkey)
{
    if (hotkey && !hotkey->characters().isEmpty())
        item->setShortcut(TRKeyMapping::keySequence(hotkey->code(), hotkey->mask(), hotkey->characters()));
    else
        item->setShortcut(QKeySequence());
}
} // namespace

VRICustomStatusBarView::VRICustomStatusBarView(TRScheduler& scheduler, TRSettingsManager& settings, QObject* parent)
    : QObject(parent)
    , m_scheduler(scheduler)
    , m_settings(settings)
    , m_menu(std::make_unique<QMenu>())
{
    m_startItem = m_menu->addAction(VRIRecorderStrings::text("VRIStartRecording"), this,
                                    &VRICustomStatusBarView::startRequested);
    m_finishItem = m_menu->addAction(VRIRecorderStrings::text("VRIFinishRecording"), this,
                                     &VRICustomStatusBarView::finishRequested);
    m_pauseItem
        = m_menu->addAction(VRIRecorderStrings::text("VRIPause"), this, &VRICustomStatusBarView::pauseRequested);
    m_fullScreenItem = m_menu->addAction(VRIRecorderStrings::text("VRIFullscreenMode"), this,
                                         &VRICustomStatusBarView::fullScreenRequested);
    m_settingsItem = m_menu->addAction(VRIRecorderStrings::text("VRISettingsShow"), this,
                                       &VRICustomStatusBarView::settingsRequested);
    m_menu->addSeparator();
    m_menu->addAction(VRIRecorderStrings::text("VRICloseRecorder"), this, &VRICustomStatusBarView::closeRequested);
    showRecordingItems(false, false);
    connect(m_menu.get(), &QMenu::aboutToShow, this, [this] {
        printHotkeys();
        setIsPressed(true);
    });
    connect(m_menu.get(), &QMenu::aboutToHide, this, [this] { setIsPressed(false); });
    printHotkeys();
}

VRICustomStatusBarView::~VRICustomStatusBarView()
{
    m_scheduler.cancel(m_videoTimer);
}

QString VRICustomStatusBarView::counterText(int seconds)
{
    return QStringLiteral("%1%2:%3%4")
        .arg(seconds < 600 ? QStringLiteral("0") : QString())
        .arg(seconds / 60)
        .arg(seconds % 60 < 10 ? QStringLiteral("0") : QString())
        .arg(seconds % 60);
}

void VRICustomStatusBarView::addItem()
{
    if (m_item)
        return;
    m_scheduler.cancel(m_videoTimer);
    m_seconds = 0;
    m_text = counterText(0);
    m_isRecording = false;
    m_isPressed = false;
    printHotkeys();
    m_item = std::make_unique<QSystemTrayIcon>();
    m_item->setContextMenu(m_menu.get());
    // A left click opens the menu too.
    connect(m_item.get(), &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
        if (reason == QSystemTrayIcon::Trigger && m_item)
            m_menu->popup(m_item->geometry().bottomLeft());
    });
    redraw();
    m_item->show();
}

void VRICustomStatusBarView::removeItem()
{
    m_scheduler.cancel(m_videoTimer);
    m_item.reset();
}

void VRICustomStatusBarView::startRecording()
{
    m_scheduler.cancel(m_videoTimer);
    m_videoTimer = m_scheduler.repeating(1000ms, [this] { renewCounter(); });
    m_isRecording = true;
    m_isPressed = false;
    redraw();
}

void VRICustomStatusBarView::pauseRecording()
{
    m_scheduler.cancel(m_videoTimer);
}

void VRICustomStatusBarView::continueRecording()
{
    startRecording();
}

void VRICustomStatusBarView::stopRecordingFinish()
{
    m_scheduler.cancel(m_videoTimer);
    m_text = QStringLiteral("Done");
    m_isRecording = false;
    m_isPressed = false;
    redraw();
}

void VRICustomStatusBarView::resetCounter()
{
    m_scheduler.cancel(m_videoTimer);
    m_seconds = 0;
    m_text = counterText(0);
    m_isRecording = false;
    m_isPressed = false;
    redraw();
}

void VRICustomStatusBarView::showRecordingItems(bool recording, bool paused)
{
    m_startItem->setVisible(!recording);
    m_fullScreenItem->setVisible(!recording);
    m_settingsItem->setVisible(!recording);
    m_finishItem->setVisible(recording);
    m_pauseItem->setVisible(recording);
    m_pauseItem->setText(VRIRecorderStrings::text(paused ? "VRIResume" : "VRIPause"));
}

void VRICustomStatusBarView::setSettingsShown(bool shown)
{
    m_settingsItem->setText(VRIRecorderStrings::text(shown ? "VRISettingsHide" : "VRISettingsShow"));
}

void VRICustomStatusBarView::renewCounter()
{
    ++m_seconds;
    m_text = counterText(m_seconds);
    redraw();
}

void VRICustomStatusBarView::setIsPressed(bool pressed)
{
    m_isPressed = pressed;
    redraw();
}

QImage VRICustomStatusBarView::itemImage(qreal devicePixelRatio) const
{
    QImage picture(QSize(itemWidth, itemHeight) * devicePixelRatio, QImage::Format_ARGB32_Premultiplied);
    picture.setDevicePixelRatio(devicePixelRatio);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    const bool dark = TRDarkTheme::isDarkMode();
    if (m_isPressed) {
        // A tray does not highlight a picture: the highlight is part of it.
        QPainterPath highlight;
        highlight.addRoundedRect(QRectF(0, 0, itemWidth, itemHeight), 4, 4);
        painter.fillPath(highlight, QColor(0x2f, 0x6f, 0xe4));
    }
    const QString icon = m_isPressed     ? QStringLiteral("VRIIcon_rec_white")
                         : m_isRecording ? QStringLiteral("VRIicon_rec")
                         : dark          ? QStringLiteral("VRIIcon_rec_white")
                                         : QStringLiteral("VRIicon");
    // From the bottom-left corner: the icon at (6, H/2 - 9), the counter at (27, H/2 - 6).
    const qreal half = itemHeight / 2.0;
    TRControlArt::draw(painter, icon, QRectF(6, itemHeight - (half - 9) - 19, 19, 19));
    QFont font = painter.font();
    font.setPixelSize(12);
    painter.setFont(font);
    painter.setPen(m_isPressed || dark ? QColor(Qt::white) : QColor(Qt::black));
    painter.drawText(QRectF(27, itemHeight - (half - 6) - 15, 40, 15), Qt::AlignLeft | Qt::AlignVCenter,
                     m_text.isNull() ? QStringLiteral("00:00") : m_text);
    return picture;
}

void VRICustomStatusBarView::redraw()
{
    if (!m_item)
        return;
    m_item->setIcon(QIcon(QPixmap::fromImage(itemImage(2))));
    m_item->setToolTip(m_text);
}

void VRICustomStatusBarView::printHotkeys()
{
    const std::shared_ptr<TRHotkey> recordPause = m_settings.hotkeyRecordPause();
    printHotkey(m_startItem, recordPause);
    printHotkey(m_pauseItem, recordPause);
    printHotkey(m_finishItem, m_settings.hotkeyStop());
}

void VRICustomStatusBarView::setFullScreenTitle(const QString& title)
{
    m_fullScreenItem->setText(title);
}
