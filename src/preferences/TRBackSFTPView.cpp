#include "preferences/TRBackSFTPView.h"

#include "foundation/TRDarkTheme.h"
#include "foundation/TRGeometry.h"
#include "foundation/TRNotificationCenter.h"
#include "foundation/TRStrings.h"
#include "foundation/ui/TRLabel.h"
#include "preferences/TRFrameLook.h"
#include "preferences/TRServiceNames.h"
#include "settings/TRSettingsManager.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPushButton>

#include <cmath>

const QString TRBackSFTPView::s3SettingsClear = QStringLiteral("S3 settings clear");
const QString TRBackSFTPView::expandLogin = QStringLiteral("expand tavrilen view login");
const QString TRBackSFTPView::expandRegister = QStringLiteral("expand tavrilen view register");

namespace {
const QString sftpFrameDefaultChanged = QStringLiteral("default service changed");
// Shared by every frame of the process: the maker's registration form is taller.
qreal sftpFrameExtraHeight = 0;

QString sftpFrameText(const char* key)
{
    return TRStrings::text(QStringLiteral("SettingsWindow"), QString::fromLatin1(key));
}

QFont sftpFrameFont(int pixels)
{
    QFont font;
    font.setPixelSize(pixels);
    return font;
}

qreal sftpFrameTextWidth(const QString& text, int pixels)
{
    return QFontMetricsF(sftpFrameFont(pixels)).horizontalAdvance(text);
}
} // namespace

qreal TRBackSFTPView::extraPanelHeight()
{
    return sftpFrameExtraHeight;
}

TRBackSFTPView::TRBackSFTPView(Environment environment, QSize size, QWidget* parent)
    : QWidget(parent)
    , m_env(std::move(environment))
    , m_clear(new QPushButton(m_env.russian ? QStringLiteral("Очистить") : QStringLiteral("Clear"), this))
    , m_makeDefault(new QPushButton(sftpFrameText("MakeDefault"), this))
{
    setObjectName(QStringLiteral("TRBackSFTPView"));
    resize(size);
    m_clear->setObjectName(QStringLiteral("clearS3Button"));
    m_clear->setFont(sftpFrameFont(12));
    m_clear->hide();
    m_makeDefault->setObjectName(QStringLiteral("makeDefaultButton"));
    connect(m_clear, &QPushButton::clicked, this, [this] { clearButtonForS3Clicked(); });
    connect(m_makeDefault, &QPushButton::clicked, this, [this] { makeThisServiceDefault(); });
    if (m_env.notifications) {
        m_env.notifications->addObserver(expandLogin, this, [this](const QString&, const QObject*, const QVariantMap&) {
            sftpFrameExtraHeight = 0;
            update();
        });
        m_env.notifications->addObserver(expandRegister, this,
                                         [this](const QString&, const QObject*, const QVariantMap&) {
                                             sftpFrameExtraHeight = 30;
                                             update();
                                         });
    }
}

TRBackSFTPView::~TRBackSFTPView()
{
    if (m_env.notifications)
        m_env.notifications->removeObserver(this);
}

void TRBackSFTPView::setRectToDraw(const QRectF& rect)
{
    m_rectToDraw = rect;
    update();
}

void TRBackSFTPView::setServiceTitle(const QString& title)
{
    m_serviceTitle = title;
    const bool isDefault = TRServiceNames::serviceForTitle(title) == int(m_env.settings.defaultUploadService());
    m_makeDefault->setText(sftpFrameText(isDefault ? "Default" : "MakeDefault"));
    if (!m_titleLabel) {
        m_titleLabel = new TRLabel(QString(), this);
        m_titleLabel->setObjectName(QStringLiteral("titleLabel"));
        m_titleLabel->setAlignment(Qt::AlignLeft | Qt::AlignBottom);
        m_titleLabel->show();
    }
    layOut();
}

void TRBackSFTPView::layOut()
{
    const qreal h = height();
    const auto place = [h](QWidget* widget, const QRectF& fromBottomLeft) {
        widget->setGeometry(TRGeometry::flipped(fromBottomLeft, h).toRect());
    };
    // "Make default": 13 points from the right edge; "Clear" to its left.
    const qreal buttonWidth = std::max<qreal>(sftpFrameTextWidth(m_makeDefault->text(), 12) + 30,
                                              m_makeDefault->sizeHint().width());
    const qreal buttonX = width() - buttonWidth - 13;
    place(m_makeDefault, QRectF(buttonX, 328, buttonWidth, 25));
    m_makeDefault->show();
    const qreal clearWidth = sftpFrameTextWidth(m_clear->text(), 12) + 30;
    place(m_clear, QRectF(buttonX - clearWidth, 328, clearWidth, 25));
    m_clear->setVisible(m_serviceTitle == QLatin1String("Amazon S3"));

    m_titleLabel->setText(m_serviceTitle);
    m_titleLabel->setFont(sftpFrameFont(24));
    QPalette palette = m_titleLabel->palette();
    palette.setColor(QPalette::WindowText, TRFrameLook::titleColor(TRDarkTheme::isDarkMode()));
    m_titleLabel->setPalette(palette);
    place(m_titleLabel, QRectF(23, 331, width() - 56, 30));
    m_titleLabel->sizeToFit();
}

void TRBackSFTPView::makeThisServiceDefault()
{
    // Later, on the event loop: the click finishes before the frame lays itself out again.
    QMetaObject::invokeMethod(
        this,
        [this] {
            m_env.settings.setDefaultUploadService(unsigned(TRServiceNames::serviceForTitle(m_serviceTitle)));
            m_env.settings.flushSettings();
            m_makeDefault->setText(sftpFrameText("Default"));
            m_makeDefault->setEnabled(false);
            setServiceTitle(m_serviceTitle);
            if (m_env.notifications)
                m_env.notifications->post(sftpFrameDefaultChanged);
        },
        Qt::QueuedConnection);
}

void TRBackSFTPView::clearButtonForS3Clicked()
{
    if (m_clearAction)
        m_clearAction();
    if (m_env.notifications)
        m_env.notifications->post(s3SettingsClear);
}

QRectF TRBackSFTPView::panelRect() const
{
    QRectF panel = m_rectToDraw;
    if (m_serviceTitle == QLatin1String("Tavrilen")) {
        panel = m_env.settings.isServiceConfigured(0) ? QRectF(20, 202, 374, 124) : QRectF(20, 112, 374, 214);
        panel.setY(panel.y() - sftpFrameExtraHeight);
        if (m_env.russian)
            panel.setHeight(panel.height() - 10);
    }
    return TRGeometry::flipped(panel, height());
}

void TRBackSFTPView::paintEvent(QPaintEvent*)
{
    if (m_serviceTitle == QLatin1String("Tavrilen"))
        m_isLoginState = m_env.settings.isServiceConfigured(0);
    if (m_titleLabel) {
        QPalette palette = m_titleLabel->palette();
        const QColor title = TRFrameLook::titleColor(TRDarkTheme::isDarkMode());
        if (palette.color(QPalette::WindowText) != title) {
            palette.setColor(QPalette::WindowText, title);
            m_titleLabel->setPalette(palette);
        }
    }
    const QRectF panel = panelRect();
    if (panel.isEmpty())
        return;
    QPainter painter(this);
    TRFrameLook::drawPanel(painter, panel, TRDarkTheme::isDarkMode());
}
