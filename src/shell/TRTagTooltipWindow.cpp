#include "shell/TRTagTooltipWindow.h"

#include "foundation/TRAnalytics.h"
#include "foundation/TRStrings.h"
#include "foundation/ui/TRUnmanagedWindowIcon.h"
#include "shell/TRTagTooltipView.h"

#include <QCursor>
#include <QGuiApplication>
#include <QScreen>
#include <QVBoxLayout>

#include <algorithm>

// On top: Qt keeps an X tooltip there anyway, and a window that does not ask it from the start
// is made a second time on its first show.
TRTagTooltipWindow::TRTagTooltipWindow(TRScheduler& scheduler)
    : QWidget(nullptr, Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus | Qt::WindowStaysOnTopHint)
    , m_scheduler(scheduler)
    , m_view(new TRTagTooltipView(this))
{
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_ShowWithoutActivating);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_view);
    m_view->setClickHandler([this] { viewWasClicked(); });
    // A tooltip is no window the window manager sees: it carries no icon.
    TRUnmanagedWindowIcon::apply(*this);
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

QRect TRTagTooltipWindow::placement(const QRect& anchor, const QSize& size, const QRect& screen)
{
    if (anchor.isEmpty())
        return QRect(QPoint(screen.left() + screen.width() - size.width(), screen.top()), size);
    const bool bottomPanel = anchor.center().y() > screen.center().y();
    const int top = bottomPanel ? anchor.top() - size.height() : anchor.top() + anchor.height();
    int left = anchor.left() + anchor.width() / 2 - size.width() / 2;
    left = std::max(screen.left(), std::min(left, screen.left() + screen.width() - size.width()));
    return QRect(QPoint(left, top), size);
}

void TRTagTooltipWindow::show()
{
    const QRect anchor = m_statusItem ? m_statusItem() : QRect();
    QScreen* screen = QGuiApplication::screenAt(anchor.isEmpty() ? QCursor::pos() : anchor.center());
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    const QRect area = !screen ? QRect() : anchor.isEmpty() ? screen->availableGeometry() : screen->geometry();
    setGeometry(placement(anchor, m_view->requiredSize(), area));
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

void TRTagTooltipWindow::showMessage(const QString& text)
{
    setText(text);
    setAction({});
    showAD();
}

void TRTagTooltipWindow::showSaved(const QString& key, const QString& path,
                                   std::function<void(const QString& path)> reveal, const TRAnalytics* usage,
                                   std::optional<int> source)
{
    setText(TRStrings::text(QStringLiteral("TagTooltip"), key));
    setAction([reveal = std::move(reveal), path, usage, source] {
        if (reveal)
            reveal(path);
        if (usage && source)
            usage->tagTooltipClickWithSource(*source);
    });
    showAD();
}
