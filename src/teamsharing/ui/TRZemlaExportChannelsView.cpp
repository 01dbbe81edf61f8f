#include "teamsharing/ui/TRZemlaExportChannelsView.h"

#include "foundation/TRDarkTheme.h"
#include "foundation/TRStrings.h"
#include "settings/accounts/TRZemlaAccount.h"
#include "teamsharing/TRZemlaChannelFilter.h"
#include "teamsharing/ui/TRZemlaExportFilterField.h"
#include "teamsharing/ui/TRZemlaExportItem.h"

#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>

namespace {
constexpr int channelRowHeight = TRZemlaExportItem::itemHeight;
QString channelPaneText(const QString& key)
{
    return TRStrings::text(QStringLiteral("TRZemlaExport"), key);
}
} // namespace

TRZemlaExportChannelsView::TRZemlaExportChannelsView(const QRect& frame, Accounts accounts, QWidget* parent)
    : QWidget(parent)
    , m_accounts(std::move(accounts))
{
    setGeometry(frame);
    setAutoFillBackground(true);
    const int W = frame.width(), H = frame.height();
    m_backItem = TRZemlaExportItem::backItemWithFrame(QRect(0, 0, W, channelRowHeight), channelPaneText("TEAM"), this);
    m_backItem->setAction([this](TRZemlaExportItem&) {
        if (m_onBackClick)
            m_onBackClick();
    });
    m_backItem->setOnSelect([] {});
    m_titleItem
        = TRZemlaExportItem::titleItemWithFrame(QRect(0, 0, W, channelRowHeight), QStringLiteral("TEAM NAME"), this);
    m_titleItem->hide();
    m_filterField = new TRZemlaExportFilterField(QRect(0, channelRowHeight, W, channelRowHeight), this);
    m_filterField->setFilterDelegate({[this](const QString& text) { filterChanged(text); }, [this] { keyArrowUp(); },
                                      [this] { keyArrowDown(); }, [this] { keyEnter(); }});
    m_recepientsView = new QScrollArea(this);
    m_recepientsView->setGeometry(0, 2 * channelRowHeight, W, H - 2 * channelRowHeight);
    m_recepientsView->setFrameShape(QFrame::NoFrame);
    m_recepientsView->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_recepientsView->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_document = new QWidget();
    m_document->setAutoFillBackground(true);
    QPalette colours = m_document->palette();
    colours.setColor(QPalette::Window, TRDarkTheme::isDarkMode() ? QColor(0x2b, 0x2c, 0x2f) : Qt::white);
    colours.setColor(QPalette::WindowText,
                     TRDarkTheme::isDarkMode() ? QColor(0xa0, 0xa2, 0xa8) : QColor(0x77, 0x77, 0x77));
    m_document->setPalette(colours);
    setPalette(colours);
    m_recepientsView->setWidget(m_document);
    connect(m_recepientsView->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] {
        for (TRZemlaExportItem* row : std::as_const(m_rows))
            if (row != m_selectedItem)
                row->didScroll();
    });
}

void TRZemlaExportChannelsView::setLoading(const QString& teamName)
{
    m_backItem->setTitle(teamName);
    m_channels.clear();
    m_emptyText = channelPaneText("Loading");
    m_filterField->clear();
    m_filterString.clear();
    filterChannels();
}

void TRZemlaExportChannelsView::setTeam(const TRSlackTeam& team)
{
    m_backItem->setTitle(team.name);
    m_teamID = team.ID;
    for (const auto& account : m_accounts ? m_accounts() : std::vector<std::shared_ptr<TRZemlaAccount>>{})
        if (account->teamID().value_or(QString()) == team.ID) {
            m_account = account;
            break;
        }
    m_titleItem->setAccount(m_account);
    m_emptyText = channelPaneText("Nothing found");
    reloadChannels(team.channels);
}

void TRZemlaExportChannelsView::reloadChannels(const QList<TRSlackChannel>& channels)
{
    m_channels = TRZemlaChannelFilter::starredFirst(channels);
    const QSignalBlocker quiet(m_filterField);
    m_filterField->clear();
    m_filterString.clear();
    filterChannels();
}

void TRZemlaExportChannelsView::filterChannels()
{
    const QString own = m_account ? m_account->UserSlackID().value_or(QString()) : QString();
    m_filteredChannels = TRZemlaChannelFilter::filtered(m_channels, m_filterString, own);
    renderRows();
}

void TRZemlaExportChannelsView::renderRows()
{
    m_selectedItem = nullptr;
    m_backItem->setSelected(false);
    qDeleteAll(m_rows);
    m_rows.clear();
    for (QLabel* old : m_document->findChildren<QLabel*>(Qt::FindDirectChildrenOnly))
        delete old;
    // As wide as the list less its scroller when the rows need one; worked out here, as the
    // viewport has no size of its own until the window first shows.
    const bool scrolls = int(m_filteredChannels.size()) * channelRowHeight > m_recepientsView->height();
    const int W = m_recepientsView->width() - (scrolls ? m_recepientsView->verticalScrollBar()->sizeHint().width() : 0);
    int y = 0;
    for (const TRSlackChannel& channel : std::as_const(m_filteredChannels)) {
        const QRect frame(0, y, W, channelRowHeight);
        TRZemlaExportItem* row = nullptr;
        if (channel.type == TRSlackChannel::Direct && !channel.isDirect)
            row = TRZemlaExportItem::imWithFrame(frame, channel.name, channel.isOnline, channel.isStarred, m_document);
        else if (channel.type == TRSlackChannel::Channel)
            row = TRZemlaExportItem::channelWithFrame(frame, channel.name, channel.isStarred, m_document);
        else
            row = TRZemlaExportItem::groupWithFrame(frame, channel.name, channel.isStarred, m_document);
        row->setMuted(channel.isMuted);
        row->setOnSelect([] {});
        row->setAction([this, channel](TRZemlaExportItem&) {
            if (m_onChoose)
                m_onChoose(channel, m_account);
        });
        row->show();
        m_rows << row;
        y += channelRowHeight;
    }
    if (m_rows.isEmpty() && !m_emptyText.isEmpty()) {
        auto* empty = new QLabel(m_emptyText, m_document);
        empty->setAlignment(Qt::AlignCenter);
        empty->setGeometry(0, 0, W, channelRowHeight * 2);
        empty->show();
        y = channelRowHeight * 2;
    }
    m_document->resize(W, std::max(y, m_recepientsView->height()));
}

void TRZemlaExportChannelsView::activateFilter()
{
    m_filterField->setFocus(Qt::OtherFocusReason);
    m_backItem->setSelected(false);
    if (m_account)
        m_titleItem->setTitle(QStringLiteral("%1 (%2)").arg(m_account->username().value_or(QString()),
                                                            m_account->teamName().value_or(QString())));
}

QList<TRZemlaExportItem*> TRZemlaExportChannelsView::walkable() const
{
    QList<TRZemlaExportItem*> rows{m_backItem};
    rows << m_rows;
    return rows;
}

void TRZemlaExportChannelsView::select(TRZemlaExportItem* row)
{
    for (TRZemlaExportItem* other : walkable())
        other->setSelected(false);
    m_selectedItem = row;
    if (!row)
        return;
    row->setSelected(true);
    if (row != m_backItem)
        m_recepientsView->ensureWidgetVisible(row, 0, 0);
}

void TRZemlaExportChannelsView::keyArrowDown()
{
    const QList<TRZemlaExportItem*> rows = walkable();
    const qsizetype at = m_selectedItem ? rows.indexOf(m_selectedItem) : -1;
    // Nothing yet: the first conversation; past the last: the back row.
    if (at < 0)
        return select(rows.value(rows.size() > 1 ? 1 : 0));
    select(rows[(at + 1) % rows.size()]);
}

void TRZemlaExportChannelsView::keyArrowUp()
{
    const QList<TRZemlaExportItem*> rows = walkable();
    const qsizetype at = m_selectedItem ? rows.indexOf(m_selectedItem) : -1;
    if (at < 0)
        return select(rows.last());
    select(rows[(at + rows.size() - 1) % rows.size()]);
}

void TRZemlaExportChannelsView::keyEnter()
{
    if (m_selectedItem && m_selectedItem->action())
        m_selectedItem->action()(*m_selectedItem);
}

void TRZemlaExportChannelsView::filterChanged(const QString& text)
{
    m_filterString = text;
    filterChannels();
}
