#include "shell/TRTagTooltipWindow.h"

#include "shell/TRTagTooltipView.h"

#include <QCursor>
#include <QGuiApplication>
#include <QScreen>
#include <QVBoxLayout>

TRTagTooltipWindow::TRTagTooltipWindow(TRScheduler& scheduler)
    : QWidget(nullptr, Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus)
    , m_scheduler(scheduler)
    , m_view(new TRTagTooltipView(this))
{
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_ShowWithoutActivating);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_view);
    m_view->setClickHandler([this] { viewWasClicked(); });
}

TRTagTooltipWindow::~TRTagTooltipWindow()
{
    m_scheduler.cancel(m_hideTimer);
    m_scheduler.cancel(m_showTimer);
}

void TRTagTooltipWindow::setText(const QString& text)
{
    m_view->setText(text);
    // Window lists and screen readers name the bubble by what it says.
    setWindowTitle(text);
}

QString TRTagTooltipWindow::text() const
{
    return m_view->text();
}

QRect TRTagTooltipWindow::placement(const QRect& anchor, const QSize& size, const QRect& fallbackScreen)
{
    QRect item = anchor;
    if (item.isEmpty())
        item = QRect(fallbackScreen.left() + fallbackScreen.width() - size.width(), fallbackScreen.top(), size.width(),
                     0);
    return QRect(item.left() + item.width() / 2 - size.width() / 2, item.top() + item.height(), size.width(),
                 size.height());
}

void TRTagTooltipWindow::show()
{
    const QRect anchor = m_statusItem ? m_statusItem() : QRect();
    QScreen* screen = QGuiApplication::screenAt(QCursor::pos());
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    const QRect fallback = screen ? screen->availableGeometry() : QRect();
    setGeometry(placement(anchor, m_view->requiredSize(), fallback));
    QWidget::show();
    raise();

    m_scheduler.cancel(m_hideTimer);
    m_hideTimer = m_scheduler.scheduledTimer(
        hideAfterSeconds, [this] { hide(); }, false);
}

void TRTagTooltipWindow::showAD()
{
    m_scheduler.cancel(m_showTimer);
    m_showTimer = m_scheduler.scheduledTimer(
        showDelaySeconds, [this] { show(); }, false);
}

void TRTagTooltipWindow::hide()
{
    m_scheduler.cancel(m_hideTimer);
    m_hideTimer = 0;
    QWidget::hide();
}

void TRTagTooltipWindow::viewWasClicked()
{
    if (m_action)
        m_action();
    hide();
}
