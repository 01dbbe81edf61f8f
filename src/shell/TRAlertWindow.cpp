#include "shell/TRAlertWindow.h"

#include "foundation/TRFolders.h"
#include "foundation/TRLogManager.h"
#include "foundation/TRScheduler.h"
#include "foundation/TRStrings.h"
#include "foundation/TRUserDefaults.h"
#include "platform/TRWorkspace.h"
#include "settings/TRSettingsWindowLink.h"
#include "shell/TRSafeTextBrowser.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QIcon>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QWidget>

#include <cmath>

namespace {
constexpr int noticeTextX = 98;
constexpr int noticeTextWidth = TRAlertWindow::windowWidth - 105;
constexpr int noticeTextBottom = 35;
constexpr int noticeChromeHeight = 66;
} // namespace

TRAlertWindow::TRAlertWindow(Environment environment, QObject* parent)
    : QObject(parent)
    , m_env(std::move(environment))
{
}

TRAlertWindow::~TRAlertWindow()
{
    for (TRScheduler::TimerId timer : m_timers)
        m_env.scheduler.cancel(timer);
    delete m_messageWindow;
}

void TRAlertWindow::checkForOTN()
{
    QPointer<TRAlertWindow> self(this);
    m_env.fetcher.get(m_env.otn, [self](const TRFetchReport& report) {
        if (!self)
            return;
        if (report.error) {
            self->m_env.log.addError(report.error->domain, report.error->description, std::nullopt, TR_LOG_ORIGIN);
            return;
        }
        if (report.statusCode != 200) {
            self->m_env.log.addError(
                QStringLiteral("TRAlertWindow"),
                QStringLiteral("the notices could not be fetched: HTTP status %1").arg(report.statusCode),
                std::nullopt, TR_LOG_ORIGIN);
            return;
        }
        self->handleAnswer(report.body);
    });
}

void TRAlertWindow::handleAnswer(const QByteArray& body)
{
    Answer answer = parseAnswer(body);
    if (answer.kind == Answer::Unreadable) {
        m_env.log.addError(QStringLiteral("TRAlertWindow"),
                           QStringLiteral("the notices could not be read: %1").arg(answer.error), std::nullopt,
                           TR_LOG_ORIGIN);
        return;
    }
    if (answer.kind == Answer::NoResult)
        return;
    for (const QString& dropped : answer.dropped)
        m_env.log.addError(QStringLiteral("TRAlertWindow"),
                           QStringLiteral("the notice %1 is not a notice object and was left out").arg(dropped),
                           std::nullopt, TR_LOG_ORIGIN);
    for (OneTimeNotification& notice : answer.notices) {
        notice.load(m_env.defaults);
        notice.update(m_env.defaults);
    }
    m_alertsQueue = answer.notices;
    if (answer.result)
        showNotifsWithDelay();
}

void TRAlertWindow::showNotifsWithDelay()
{
    std::erase_if(m_timers, [this](TRScheduler::TimerId timer) { return !m_env.scheduler.isActive(timer); });
    m_timers.push_back(m_env.scheduler.scheduledTimer(
        showDelaySeconds, [this] { showNextNotice(); }, false));
}

void TRAlertWindow::showNextNotice()
{
    if (m_messageWindow && m_messageWindow->isVisible())
        return;
    for (qsizetype i = 0; i < m_alertsQueue.size(); ++i) {
        OneTimeNotification& notice = m_alertsQueue[i];
        notice.load(m_env.defaults);
        if (notice.isViewed && notice.isAccepted)
            continue;
        notice.setupIsViewed(true);
        notice.update(m_env.defaults);
        const OneTimeNotification shown = notice;
        m_alertsQueue.removeAt(i);
        showAlert(shown);
        return;
    }
}

QString TRAlertWindow::buttonTitle(const QString& type, bool russian)
{
    if (type == OneTimeNotification::tosUpdateType)
        return russian ? QStringLiteral("   Принять   ") : QStringLiteral("   Accept   ");
    if (type == OneTimeNotification::banType)
        return QStringLiteral("   Contact us   ");
    return russian ? QStringLiteral("   Закрыть   ") : QStringLiteral("   Close   ");
}

QString TRAlertWindow::pageHtml(const OneTimeNotification& notice, bool dark)
{
    const QString color
        = QLatin1Char('"')
          + (dark ? QStringLiteral("color:rgba(255, 255, 255, 0.85)") : QStringLiteral("color:rgba(0, 0, 0, 0.85)"))
          + QLatin1Char('"');
    QString title = notice.alertTitle.value_or(QString());
    if (!notice.alertTitle)
        title = TRStrings::getSystemLanguage() == 1 ? QStringLiteral("Объявление") : QStringLiteral("Announcement");
    const QString head
        = QStringLiteral("<head> <style>a { color: #2A8FFD; } html {font-family:Helvetica;font-size:12px;}"
                         "</style> </head>");
    QString page = QStringLiteral("%1<div style=%2>%3%4</div>")
                       .arg(head, color, QStringLiteral("<p style=font-size:13px;font-weight:bold;>%1</p>").arg(title),
                            notice.htmlText.value_or(QString()));
    page.replace(QLatin1Char('\n'), QStringLiteral("<br/>"));
    return page;
}

void TRAlertWindow::showAlert(const OneTimeNotification& notice)
{
    m_current = notice;
    // A window built earlier but never shown (its notice had no text) goes.
    if (m_messageWindow)
        delete m_messageWindow;

    auto* window
        = new QWidget(nullptr, Qt::Window | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::WindowStaysOnTopHint);
    m_messageWindow = window;
    window->setWindowTitle(TRFolders::productName());
    window->installEventFilter(this);
    int height = windowBaseHeight;

    auto* logo = new QLabel(window);
    logo->setPixmap(QIcon(QStringLiteral(":/icons/tavrilen.svg")).pixmap(QSize(62, 62)));
    logo->setGeometry(20, 12, 64, 62);

    const QString text = notice.htmlText.value_or(QString());
    if (!text.isEmpty()) {
        auto* view = new TRSafeTextBrowser(window);
        m_webView = view;
        view->setFrameShape(QFrame::NoFrame);
        view->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        view->viewport()->setAutoFillBackground(false);
        view->setStyleSheet(QStringLiteral("background: transparent;"));
        view->setHtml(pageHtml(notice, m_env.isDarkMode && m_env.isDarkMode()));
        view->document()->setTextWidth(noticeTextWidth);
        const int textHeight = int(std::ceil(view->document()->size().height()));
        height = textHeight + noticeChromeHeight;
        view->setGeometry(noticeTextX, height - noticeTextBottom - textHeight, noticeTextWidth, textHeight);
        connect(view, &QTextBrowser::anchorClicked, this, &TRAlertWindow::linkClicked);
    }
    window->setFixedSize(windowWidth, height);

    const QString type = notice.alerType.value_or(QString());
    auto* button = new QPushButton(buttonTitle(type, TRStrings::getSystemLanguage() == 1), window);
    m_button = button;
    button->setDefault(true);
    button->setAutoDefault(true);
    button->adjustSize();
    button->move(windowWidth - button->width() - 10, height - 5 - button->height());
    if (type == OneTimeNotification::tosUpdateType)
        connect(button, &QPushButton::clicked, this, &TRAlertWindow::acceptAndClose);
    else if (type == OneTimeNotification::announcementType)
        connect(button, &QPushButton::clicked, this, &TRAlertWindow::closeWindow);
    else
        connect(button, &QPushButton::clicked, this, &TRAlertWindow::contactUsAction);

    // Without a text there is nothing to show; the notice counts as seen all the same.
    if (text.isEmpty())
        return;
    if (QScreen* screen = QGuiApplication::primaryScreen())
        window->move(screen->geometry().center() - QPoint(windowWidth / 2, height / 2));
    window->show();
    window->raise();
    window->activateWindow();
}

void TRAlertWindow::dismissWindow()
{
    if (m_messageWindow) {
        m_messageWindow->hide();
        m_messageWindow->deleteLater();
    }
    m_messageWindow = nullptr;
    showNotifsWithDelay();
}

void TRAlertWindow::closeWindow()
{
    if (m_webView)
        m_webView->deleteLater();
    dismissWindow();
}

void TRAlertWindow::acceptAndClose()
{
    if (m_webView)
        m_webView->deleteLater();
    if (m_current) {
        m_current->setupIsAccepted(true);
        m_current->update(m_env.defaults);
    }
    dismissWindow();
}

void TRAlertWindow::contactUsAction()
{
    if (TRSettingsWindowLink* preferences = m_env.preferences ? m_env.preferences() : nullptr)
        preferences->showAtFeedback();
    closeWindow();
}

void TRAlertWindow::windowShouldClose()
{
    if (m_current && m_current->alerType == OneTimeNotification::tosUpdateType)
        acceptAndClose();
    else
        closeWindow();
}

bool TRAlertWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_messageWindow && event->type() == QEvent::Close) {
        // The operations take the window away themselves. The close is not refused: a quit
        // closes every window first and would stop at one that refuses.
        windowShouldClose();
        return true;
    }
    return QObject::eventFilter(watched, event);
}

void TRAlertWindow::linkClicked(const QUrl& url)
{
    if (TRSafeTextBrowser::isWebLink(url) && m_env.linkHosts.contains(url.host(), Qt::CaseInsensitive)) {
        m_env.workspace.openURL(url);
        return;
    }
    if (!url.isEmpty() && url == m_env.supportMail) {
        if (TRSettingsWindowLink* preferences = m_env.preferences ? m_env.preferences() : nullptr)
            preferences->showAtFeedback();
    }
}
