#include "recorder/VRICustomStatusBarView.h"

#include "foundation/TRScheduler.h"
#include "recorder/VRIRecorderStrings.h"

#include <QMenu>
#include <QPainter>
#include <QPixmap>
#include <QSystemTrayIcon>

using namespace std::chrono_literals;

VRICustomStatusBarView::VRICustomStatusBarView(TRScheduler& scheduler, QObject* parent)
    : QObject(parent)
    , m_scheduler(scheduler)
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
    m_menu->addAction(VRIRecorderStrings::text("VRISettingsShow"), this, &VRICustomStatusBarView::settingsRequested);
    m_menu->addSeparator();
    m_menu->addAction(VRIRecorderStrings::text("VRICloseRecorder"), this, &VRICustomStatusBarView::closeRequested);
    showRecordingItems(false, false);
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
    redraw();
}

void VRICustomStatusBarView::showRecordingItems(bool recording, bool paused)
{
    m_startItem->setVisible(!recording);
    m_fullScreenItem->setVisible(!recording);
    m_finishItem->setVisible(recording);
    m_pauseItem->setVisible(recording);
    m_pauseItem->setText(VRIRecorderStrings::text(paused ? "VRIResume" : "VRIPause"));
}

void VRICustomStatusBarView::renewCounter()
{
    ++m_seconds;
    m_text = counterText(m_seconds);
    redraw();
}

void VRICustomStatusBarView::redraw()
{
    if (!m_item)
        return;
    // The recording icon: a red dot while recording, a grey ring while idle.
    QPixmap icon(64, 64);
    icon.fill(Qt::transparent);
    QPainter painter(&icon);
    painter.setRenderHint(QPainter::Antialiasing);
    if (m_isRecording) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(220, 30, 30));
    } else {
        painter.setPen(QPen(QColor(128, 128, 128), 6));
        painter.setBrush(Qt::NoBrush);
    }
    painter.drawEllipse(QRectF(8, 8, 48, 48));
    painter.end();
    m_item->setIcon(QIcon(icon));
    m_item->setToolTip(m_text);
}

void VRICustomStatusBarView::setFullScreenTitle(const QString& title)
{
    m_fullScreenItem->setText(title);
}
