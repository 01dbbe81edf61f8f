#include "widgets/TRZemlaExportMenu.h"

#include "foundation/TRStrings.h"
#include "settings/accounts/TRZemlaAccount.h"
#include "widgets/TRContextMenu.h"

#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QScreen>

#include <cmath>

TRZemlaExportMenu::TRZemlaExportMenu(Accounts accounts)
    : m_accounts(std::move(accounts))
    , m_window(new TRContextMenu)
{
}

TRZemlaExportMenu::~TRZemlaExportMenu()
{
    if (qApp)
        qApp->removeEventFilter(this);
    delete m_window;
}

std::shared_ptr<TRZemlaAccount> TRZemlaExportMenu::defaultAccount() const
{
    for (const auto& account : m_accounts ? m_accounts() : std::vector<std::shared_ptr<TRZemlaAccount>>{})
        if (account->isFave().value_or(QString()) == QLatin1String("YES"))
            return account;
    return nullptr;
}

std::optional<TRZemlaExportMenu::Row>
TRZemlaExportMenu::defaultRow(const std::function<void(const std::shared_ptr<TRZemlaAccount>&)>& toDefault) const
{
    const auto account = defaultAccount();
    if (!account || !toDefault)
        return std::nullopt;
    const QString title = TRStrings::text(QStringLiteral("TRZemlaExport"), QStringLiteral("Default item title"));
    return Row{QStringLiteral("%1 (%2)").arg(title, account->teamName().value_or(QString())), defaultIcon(),
               [toDefault, account] { toDefault(account); }};
}

QList<TRZemlaExportMenu::Row>
TRZemlaExportMenu::populateMenuFor(const std::function<void(const std::shared_ptr<TRZemlaAccount>&)>& toDefault,
                                   const std::function<void(const QString& teamId)>& toTeam) const
{
    QList<Row> rows;
    if (const auto row = defaultRow(toDefault))
        rows << *row;
    for (const auto& account : m_accounts ? m_accounts() : std::vector<std::shared_ptr<TRZemlaAccount>>{}) {
        const QString team = account->teamID().value_or(QString());
        const QImage icon = account->teamIcon();
        rows << Row{QStringLiteral("%1 (%2)").arg(account->username().value_or(QString()),
                                                  account->teamName().value_or(QString())),
                    icon.isNull() ? QImage()
                                  : iconForMenuItemFromImage(icon.scaledToHeight(16, Qt::SmoothTransformation)),
                    [toTeam, team] {
                        if (toTeam)
                            toTeam(team);
                    }};
    }
    return rows;
}

std::shared_ptr<TRZemlaAccount> TRZemlaExportMenu::findAccountByChannel(const TRSlackChannel& channel) const
{
    for (const TRSlackTeam& team : m_teams)
        for (const TRSlackChannel& held : team.channels)
            if (held.ID == channel.ID) {
                for (const auto& account : m_accounts ? m_accounts() : std::vector<std::shared_ptr<TRZemlaAccount>>{})
                    if (account->teamID().value_or(QString()) == team.ID)
                        return account;
                // The walk goes on: the channel may be listed under another team too.
            }
    return nullptr;
}

std::optional<TRSlackChannel> TRZemlaExportMenu::findChannelByID(const QString& id) const
{
    for (const TRSlackTeam& team : m_teams)
        for (const TRSlackChannel& channel : team.channels)
            if (channel.ID == id)
                return channel;
    for (const TRSlackTeam& team : m_teams)
        for (const TRSlackChannel& channel : team.channels)
            if (!channel.user.isEmpty() && channel.user == id)
                return channel;
    return std::nullopt;
}

QImage TRZemlaExportMenu::iconForMenuItemFromImage(const QImage& image)
{
    const int h = image.height();
    if (h <= 0)
        return QImage();
    QImage square(h, h, QImage::Format_ARGB32_Premultiplied);
    square.fill(Qt::transparent);
    QPainter painter(&square);
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    // Raised by half of what the picture lacks of a menu row's 16 points, as the rows draw it.
    const qreal y = std::round(16.0 - h) / 2.0;
    painter.drawImage(QRectF(0, -y, h, h), image, QRectF(0, 0, h, h));
    return square;
}

QImage TRZemlaExportMenu::defaultIcon()
{
    // A cloud: the default destination is the default team's cloud.
    QImage icon(16, 16, QImage::Format_ARGB32_Premultiplied);
    icon.fill(Qt::transparent);
    QPainter painter(&icon);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0x4c, 0x81, 0xff));
    painter.drawEllipse(QRectF(2, 6, 7, 7));
    painter.drawEllipse(QRectF(5, 3, 8, 8));
    painter.drawEllipse(QRectF(8, 6, 7, 7));
    painter.drawRect(QRectF(5.5, 9, 6, 4));
    return icon;
}

void TRZemlaExportMenu::showForWindow(QWidget* parent, const QPoint& below,
                                      const std::function<void(const std::shared_ptr<TRZemlaAccount>&)>& toDefault,
                                      const std::function<void(const QString& teamId)>& toTeam)
{
    m_window->removeAllItems();
    // The context menu stacks rows upwards: the first row shown is the last added.
    const QList<Row> rows = populateMenuFor(toDefault, toTeam);
    for (auto it = rows.crbegin(); it != rows.crend(); ++it) {
        const Row row = *it;
        m_window->addItemWithTitle(row.title, row.icon.isNull() ? QIcon() : QIcon(QPixmap::fromImage(row.icon)),
                                   [this, choose = row.choose] {
                                       hide();
                                       if (choose)
                                           choose();
                                   });
    }
    m_window->updateSize();
    const QSize size = m_window->size();
    QPoint origin = below;
    const QScreen* screen = QGuiApplication::screenAt(below);
    if (!screen && parent)
        screen = parent->screen();
    if (screen) {
        const QRect area = screen->availableGeometry();
        if (origin.x() + size.width() > area.right() + 1)
            origin.rx() -= origin.x() + size.width() - (area.right() + 1);
        if (origin.y() + size.height() > area.bottom() + 1)
            origin.ry() = area.bottom() + 1 - size.height();
    }
    m_window->move(origin);
    m_window->show();
    m_window->raise();
    qApp->installEventFilter(this);
}

void TRZemlaExportMenu::hide()
{
    qApp->removeEventFilter(this);
    if (m_window)
        m_window->orderOut();
}

TRContextMenu* TRZemlaExportMenu::window() const
{
    return m_window;
}

bool TRZemlaExportMenu::isVisible() const
{
    return m_window && m_window->isVisible();
}

bool TRZemlaExportMenu::eventFilter(QObject* watched, QEvent* event)
{
    // A press outside the menu closes it (the menu never takes the keyboard).
    if (event->type() == QEvent::MouseButtonPress && m_window && m_window->isVisible()) {
        const auto* press = static_cast<QMouseEvent*>(event);
        if (!m_window->frameGeometry().contains(press->globalPosition().toPoint()))
            hide();
    }
    return QObject::eventFilter(watched, event);
}
