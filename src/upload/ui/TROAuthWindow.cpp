#include "upload/ui/TROAuthWindow.h"

#include "foundation/TRStrings.h"
#include "platform/TRWorkspace.h"
#include "upload/TRLoopbackRedirectListener.h"
#include "upload/TROAuthRedirects.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>
#include <QWindow>

namespace {
QString trOAuthText(const QString& key)
{
    return TRStrings::text(TROAuthWindow::stringsTable, key);
}
} // namespace

TROAuthWindow::TROAuthWindow(TROAuthRedirects& redirects, TRWorkspace& workspace, const QUrl& defaultCatchURL,
                             QWidget* parent)
    : QWidget(parent, Qt::Dialog)
    , m_redirects(redirects)
    , m_workspace(workspace)
    , m_rule(defaultCatchURL)
    , m_listener(new TRLoopbackRedirectListener(this))
    , m_heading(new QLabel(trOAuthText(QStringLiteral("Continue in your browser")), this))
    , m_text(new QLabel(trOAuthText(QStringLiteral("Continue text")), this))
    , m_urlField(new QLineEdit(this))
    , m_openAgain(new QPushButton(trOAuthText(QStringLiteral("Open Again")), this))
    , m_closeButton(new QPushButton(trOAuthText(QStringLiteral("Cancel")), this))
{
    setWindowTitle(trOAuthText(QStringLiteral("Title")));
    setObjectName(QStringLiteral("TROAuthWindow"));
    QFont heading = m_heading->font();
    heading.setBold(true);
    heading.setPointSizeF(heading.pointSizeF() * 1.2);
    m_heading->setFont(heading);
    m_text->setWordWrap(true);
    // The address can be read and copied, never changed.
    m_urlField->setReadOnly(true);
    m_urlField->setFrame(false);
    m_urlField->setObjectName(QStringLiteral("address"));
    m_closeButton->setObjectName(QStringLiteral("cancel"));
    m_openAgain->setObjectName(QStringLiteral("openAgain"));

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_openAgain);
    buttons->addWidget(m_closeButton);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 18, 20, 16);
    layout->setSpacing(10);
    layout->addWidget(m_heading);
    layout->addWidget(m_text);
    layout->addWidget(m_urlField);
    layout->addLayout(buttons);
    setFixedWidth(480);

    connect(m_closeButton, &QPushButton::clicked, this, &TROAuthWindow::closeView);
    connect(m_openAgain, &QPushButton::clicked, this, &TROAuthWindow::openInBrowser);
    connect(m_listener, &TRLoopbackRedirectListener::redirected, this,
            [this](const QUrl& address) { offerURL(address); });
    m_listener->setDonePage(
        QStringLiteral("<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>Tavrilen</title></head>"
                       "<body style=\"font-family:sans-serif;margin:3em\"><p>%1</p></body></html>")
            .arg(trOAuthText(QStringLiteral("Done page")).toHtmlEscaped())
            .toUtf8());
}

TROAuthWindow::~TROAuthWindow()
{
    m_redirects.sheetHidden(this);
}

void TROAuthWindow::setSchemeToCatch(const QString& scheme)
{
    m_rule.setSchemeToCatch(scheme.isEmpty() ? std::nullopt : std::optional<QString>(scheme));
}

void TROAuthWindow::setUrlToCatch(const QUrl& url)
{
    m_rule.setUrlToCatch(url.isEmpty() ? std::nullopt : std::optional<QUrl>(url));
}

void TROAuthWindow::setUseFragmentInsteadOfQuery(bool use)
{
    m_rule.setUseFragmentInsteadOfQuery(use);
}

QUrl TROAuthWindow::listenForRedirect(const QString& path)
{
    const QUrl redirect
        = m_listener->listen(path, [this](const QUrl& address) { return m_rule.catchURL(address).has_value(); });
    if (redirect.isEmpty())
        return redirect;
    // The browser comes back here, not through a scheme.
    m_rule.setSchemeToCatch(std::nullopt);
    m_rule.setUrlToCatch(redirect);
    return redirect;
}

void TROAuthWindow::loadURL(const QUrl& address)
{
    m_address = address;
    m_urlField->setText(address.toString(QUrl::FullyEncoded));
    m_urlField->setCursorPosition(0);
}

void TROAuthWindow::showForWindow(QWindow* parent, Completion completion)
{
    if (!parent)
        return;
    m_handler = std::move(completion);
    m_oauthParams.reset();
    m_waiting = true;
    m_redirects.sheetShown(this);
    adjustSize();
    const QRect over = parent->isVisible() ? parent->geometry()
                       : parent->screen()  ? parent->screen()->availableGeometry()
                                           : QRect();
    if (over.isValid())
        move(over.center() - rect().center());
    QWidget::show();
    raise();
    activateWindow();
    openInBrowser();
}

void TROAuthWindow::openInBrowser()
{
    if (m_address.isEmpty())
        return;
    if (!m_workspace.openURL(m_address))
        m_text->setText(trOAuthText(QStringLiteral("No browser")));
}

bool TROAuthWindow::offerURL(const QUrl& address)
{
    if (!m_waiting)
        return false;
    m_oauthParams = m_rule.catchURL(address);
    if (!m_oauthParams)
        return false;
    hide();
    return true;
}

void TROAuthWindow::hide()
{
    QWidget::hide();
    if (!m_waiting)
        return;
    m_waiting = false;
    m_listener->close();
    m_redirects.sheetHidden(this);
    // Called last: the completion may end this window's owner.
    if (const Completion handler = std::exchange(m_handler, {}))
        handler(m_oauthParams);
}

void TROAuthWindow::closeView()
{
    hide();
}

void TROAuthWindow::closeEvent(QCloseEvent* event)
{
    // The window's own close button is a Cancel. The close is accepted: the application's quit
    // closes every window first and stops at one that refuses, so a refusal kept the program from
    // quitting while a sign-in waited for the browser.
    event->accept();
    closeView();
}
