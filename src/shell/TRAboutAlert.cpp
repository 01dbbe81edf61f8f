#include "shell/TRAboutAlert.h"

#include "foundation/TRFolders.h"
#include "foundation/TRStrings.h"
#include "platform/TRWorkspace.h"
#include "shell/TR3rdPartyList.h"
#include "shell/TRAnchorTextField.h"
#include "shell/TRColoredView.h"

#include <QCloseEvent>
#include <QFileInfo>
#include <QGuiApplication>
#include <QIcon>
#include <QLabel>
#include <QPushButton>
#include <QScreen>

namespace {
const QString aboutTable = QStringLiteral("TRAboutAlert");
constexpr int barHeight = 34;

QLabel* aboutLabel(QWidget* parent, const QString& text, const QRect& frame, int pixelSize, bool bold, int grey)
{
    auto* label = new QLabel(text, parent);
    label->setGeometry(frame);
    QFont font = label->font();
    font.setPixelSize(pixelSize);
    font.setBold(bold);
    label->setFont(font);
    label->setStyleSheet(QStringLiteral("color: rgb(%1, %1, %1); background: transparent;").arg(grey));
    label->setWordWrap(true);
    return label;
}

QPushButton* aboutButton(QWidget* parent, const QString& title, const QRect& frame)
{
    auto* button = new QPushButton(title, parent);
    button->setGeometry(frame);
    QFont font = button->font();
    font.setPixelSize(12);
    button->setFont(font);
    return button;
}
} // namespace

TRAboutAlert::TRAboutAlert(Environment environment)
    : QWidget(nullptr, Qt::Window | Qt::WindowStaysOnTopHint | Qt::WindowCloseButtonHint | Qt::WindowTitleHint)
    , m_env(std::move(environment))
{
    setWindowTitle(
        TRStrings::format(QStringLiteral("TRTavrilenMenu"), QStringLiteral("About"), {TRFolders::productName()}));
    setFixedSize(contentWidth, contentHeight);

    // Laid out from the top: the white panel over the bar with the buttons.
    auto* panel = new TRColoredView(this);
    panel->setGeometry(0, 0, contentWidth, contentHeight - barHeight);
    const int panelHeight = panel->height();
    const auto fromBottom = [panelHeight](int x, int y, int width, int height) {
        return QRect(x, panelHeight - y - height, width, height);
    };

    auto* logo = new QPushButton(panel);
    logo->setGeometry(fromBottom(15, 20, 200, 200));
    logo->setFlat(true);
    logo->setFocusPolicy(Qt::NoFocus);
    logo->setIcon(QIcon(QStringLiteral(":/icons/tavrilen.svg")));
    logo->setIconSize(QSize(200, 200));
    logo->setCursor(Qt::PointingHandCursor);
    logo->setStyleSheet(QStringLiteral("border: none;"));
    connect(logo, &QPushButton::clicked, this, &TRAboutAlert::appLanding);

    aboutLabel(panel, TRFolders::productName(), fromBottom(220, 190, 270, 32), 24, true, 0);
    aboutLabel(
        panel,
        QStringLiteral("%1 %2").arg(TRStrings::text(aboutTable, QStringLiteral("TRVersionString")), m_env.version),
        fromBottom(220, 180, 270, 20), 13, false, 128);
    aboutLabel(panel, TRStrings::text(aboutTable, QStringLiteral("TRSloganString")), fromBottom(220, 145, 270, 35), 14,
               true, 51);
    addLink(panel, QStringLiteral("Email"), m_env.supportMail, 120);
    addLink(panel, QStringLiteral("Facebook"), m_env.facebook, 100);
    addLink(panel, QStringLiteral("Twitter"), m_env.twitter, 80);

    auto* bar = new TRColoredView(this);
    bar->setBackgroundColor(QColor(0xED, 0xED, 0xED));
    bar->setGeometry(0, contentHeight - barHeight, contentWidth, barHeight);
    const int buttonY = contentHeight - 32;
    auto* ok = aboutButton(this, QStringLiteral("OK"), QRect(390, buttonY, 100, 32));
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &TRAboutAlert::hide);
    auto* credits = aboutButton(this, TRStrings::text(aboutTable, QStringLiteral("3rd party products")),
                                QRect(10, buttonY, 200, 32));
    connect(credits, &QPushButton::clicked, this, &TRAboutAlert::show3rdPartyProducts);
    auto* changes
        = aboutButton(this, TRStrings::text(aboutTable, QStringLiteral("ChangesLabel")), QRect(210, buttonY, 180, 32));
    connect(changes, &QPushButton::clicked, this, &TRAboutAlert::showChangelog);

    if (QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - QPoint(contentWidth / 2, contentHeight / 2));
}

TRAboutAlert::~TRAboutAlert() = default;

TRAnchorTextField* TRAboutAlert::addLink(QWidget* parent, const QString& name, const QUrl& url, int y)
{
    auto* field = new TRAnchorTextField([this](const QUrl& link) { return openURL(link); }, parent);
    field->setGeometry(220, parent->height() - y - 20, 270, 20);
    field->setUrl(url);
    field->setShowLink(true);
    field->setStringValue(name);
    field->setOnPressed([this] { hide(); });
    m_links << field;
    return field;
}

bool TRAboutAlert::openURL(const QUrl& url)
{
    return url.isValid() && !url.isEmpty() && m_env.workspace.openURL(url);
}

void TRAboutAlert::show()
{
    QWidget::show();
    raise();
    activateWindow();
}

void TRAboutAlert::hide()
{
    if (m_credits)
        m_credits->done(0);
    QWidget::hide();
}

void TRAboutAlert::closeEvent(QCloseEvent* event)
{
    // Hidden, and kept for the next time it is shown. The close is taken: a quit asks every
    // window to close, and one that refused would keep the program running.
    hide();
    event->accept();
}

void TRAboutAlert::appLanding()
{
    openURL(m_env.landingPage);
}

void TRAboutAlert::show3rdPartyProducts()
{
    auto* list = new TR3rdPartyList([this](const QUrl& url) { return openURL(url); }, this);
    list->setAttribute(Qt::WA_DeleteOnClose);
    list->setWindowModality(Qt::WindowModal);
    m_credits = list;
    list->open();
}

void TRAboutAlert::showChangelog()
{
    if (m_env.changelogPath.isEmpty() || !QFileInfo(m_env.changelogPath).isFile())
        return;
    openURL(QUrl::fromLocalFile(m_env.changelogPath));
}
