#include "preferences/TRServiceBackView.h"

#include "foundation/TRDarkTheme.h"
#include "foundation/TRGeometry.h"
#include "foundation/TRNotificationCenter.h"
#include "foundation/TRStrings.h"
#include "preferences/TRFrameLook.h"
#include "preferences/TRServiceLogoutLine.h"
#include "preferences/TRServiceNames.h"
#include "preferences/TRServiceViewProtocol.h"
#include "settings/TRSettingsManager.h"

#include <QCheckBox>
#include <QPainter>
#include <QPushButton>
#include <QSignalBlocker>

namespace {
const QString serviceFrameDefaultChanged = QStringLiteral("default service changed");

QString serviceFrameText(const char* key)
{
    return TRStrings::text(QStringLiteral("SettingsWindow"), QString::fromLatin1(key));
}
} // namespace

TRServiceBackView::TRServiceBackView(Environment environment, QSize size, QWidget* parent)
    : QWidget(parent)
    , m_env(std::move(environment))
    , m_logoutLine(new TRServiceLogoutLine(this))
    , m_makeDefault(new QPushButton(serviceFrameText("MakeDefault"), this))
{
    setObjectName(QStringLiteral("TRServiceBackView"));
    resize(size);
    // One line along the bottom edge, shared by every page shown here.
    m_logoutLine->setGeometry(TRGeometry::flipped(QRectF(0, 0, size.width(), 20), size.height()).toRect());
    m_logoutLine->setLogged(false);
    m_makeDefault->setObjectName(QStringLiteral("makeDefaultButton"));
    QFont font = m_makeDefault->font();
    font.setPixelSize(12);
    m_makeDefault->setFont(font);
    m_makeDefault->hide();
    connect(m_makeDefault, &QPushButton::clicked, this, [this] { makeThisServiceDefault(); });
}

void TRServiceBackView::applyButtonColours()
{
    QPalette palette = m_makeDefault->palette();
    palette.setColor(QPalette::ButtonText, TRDarkTheme::isDarkMode() ? QColor(0xe9, 0xe8, 0xe8) : QColor(Qt::black));
    m_makeDefault->setPalette(palette);
}

QCheckBox* TRServiceBackView::makeLinksCheckBox(bool dropbox)
{
    auto* box = new QCheckBox(m_env.russian ? QStringLiteral("Публичные ссылки") : QStringLiteral("Public links"), this);
    box->setObjectName(dropbox ? QStringLiteral("dropboxLinksButton") : QStringLiteral("googleDriveLinksButton"));
    // Starts in the stored state; each change is stored and written at once (the uploads read it
    // when they make a link).
    box->setChecked(dropbox ? m_env.settings.dropboxLinksArePublic() : m_env.settings.googleDriveLinksArePublic());
    connect(box, &QCheckBox::toggled, this, [this, dropbox](bool on) {
        if (dropbox)
            m_env.settings.setDropboxLinksArePublic(on);
        else
            m_env.settings.setGoogleDriveLinksArePublic(on);
        m_env.settings.flushSettings();
    });
    return box;
}

void TRServiceBackView::setInformativeView(QWidget* page)
{
    applyButtonColours();
    m_makeDefault->hide();
    if (m_page && m_page != page)
        m_page->hide();
    m_page = page;
    m_infRect = page ? page->geometry() : QRect();
    if (m_page) {
        if (m_page->parentWidget() != this)
            m_page->setParent(this);
        m_page->show();
    }
    // A page that does not fill the line (one still to come) shows none: its sign-in text
    // would do nothing. Set before the page gets the line: a page may hide it.
    m_logoutLine->setVisible(dynamic_cast<TRServiceViewProtocol*>(m_page) != nullptr);
    if (m_page) {
        m_logoutLine->raise();
        if (auto* servicePage = dynamic_cast<TRServiceViewProtocol*>(m_page))
            servicePage->setLogoutLine(m_logoutLine);
    }
    QCheckBox* checkBox = nullptr;
    const int service = TRServiceNames::serviceForName(m_serviceName);
    if (service == 10) {
        if (!m_googleDriveButton)
            m_googleDriveButton = makeLinksCheckBox(false);
        checkBox = m_googleDriveButton;
    } else if (service == 5) {
        if (!m_dropboxButton)
            m_dropboxButton = makeLinksCheckBox(true);
        checkBox = m_dropboxButton;
    }
    // Made once; only the current service's is shown.
    if (m_googleDriveButton)
        m_googleDriveButton->setVisible(checkBox == m_googleDriveButton);
    if (m_dropboxButton)
        m_dropboxButton->setVisible(checkBox == m_dropboxButton);
    if (checkBox) {
        // The stored state, which may have changed since the box was made.
        const QSignalBlocker quiet(checkBox);
        checkBox->setChecked(service == 5 ? m_env.settings.dropboxLinksArePublic()
                                          : m_env.settings.googleDriveLinksArePublic());
        setIsDefault(int(m_env.settings.defaultUploadService()) == service);
    }
    placeRow(checkBox);
    m_makeDefault->show();
    // The button row stays above the page.
    m_makeDefault->raise();
    if (checkBox)
        checkBox->raise();
    update();
}

void TRServiceBackView::placeRow(QCheckBox* checkBox)
{
    const qreal h = height();
    const QSize button(std::max(m_makeDefault->sizeHint().width(), 80), 25);
    // The button ends 13 points from the right edge, 364 points up; the check box sits to its left.
    const QRectF buttonFrame(width() - button.width() - 13, 364, button.width(), button.height());
    m_makeDefault->setGeometry(TRGeometry::flipped(buttonFrame, h).toRect());
    if (checkBox) {
        const QSize box = checkBox->sizeHint();
        // 8 points before the button: Qt's check box has no trailing margin of its own.
        const qreal x = width() - button.width() - 13 - box.width() - 8;
        // Centred on the button's row.
        const QRectF boxFrame(x, buttonFrame.center().y() - box.height() / 2.0, box.width(), box.height());
        checkBox->setGeometry(TRGeometry::flipped(boxFrame, h).toRect());
    }
}

void TRServiceBackView::setIsDefault(bool isDefault)
{
    m_makeDefault->setEnabled(!isDefault);
    m_makeDefault->setText(serviceFrameText(isDefault ? "Default" : "MakeDefault"));
    placeRow(m_dropboxButton && m_dropboxButton->isVisibleTo(this)         ? m_dropboxButton
             : m_googleDriveButton && m_googleDriveButton->isVisibleTo(this) ? m_googleDriveButton
                                                                             : nullptr);
}

void TRServiceBackView::makeThisServiceDefault()
{
    const int service = TRServiceNames::serviceForName(m_serviceName);
    if (service < 0)
        return;
    m_env.settings.setDefaultUploadService(unsigned(service));
    m_env.settings.flushSettings();
    setIsDefault(true);
    if (m_env.notifications)
        m_env.notifications->post(serviceFrameDefaultChanged);
    // Laid out again: the page gets the line once more.
    setInformativeView(m_page);
}

QRectF TRServiceBackView::panelRect() const
{
    if (m_infRect.isNull())
        return {};
    // The page's top 40 points (its title) stay outside the panel.
    return QRectF(m_infRect).adjusted(0, 40, 0, 0).adjusted(-0.5, -0.5, 0.5, 0.5);
}

void TRServiceBackView::paintEvent(QPaintEvent*)
{
    const bool dark = TRDarkTheme::isDarkMode();
    QPainter painter(this);
    painter.fillRect(rect(), TRFrameLook::background(dark));
    if (!m_infRect.isNull())
        TRFrameLook::drawPanel(painter, QRectF(m_infRect).adjusted(0, 40, 0, 0), dark);
}
