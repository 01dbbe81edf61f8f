#include "teamsharing/ui/TRZemlaExportTeamsView.h"

#include "foundation/TRDarkTheme.h"
#include "settings/accounts/TRZemlaAccount.h"
#include "teamsharing/ui/TRZemlaExportItem.h"

#include <QScrollArea>

TRZemlaExportTeamsView::TRZemlaExportTeamsView(const QRect& frame, Accounts accounts, QWidget* parent)
    : QWidget(parent)
    , m_accounts(std::move(accounts))
    , m_startRect(frame)
{
    setGeometry(frame);
    m_recepientsView = new QScrollArea(this);
    m_recepientsView->setFrameShape(QFrame::NoFrame);
    m_recepientsView->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_recepientsView->setGeometry(rect());
}

void TRZemlaExportTeamsView::renderTeams()
{
    auto* document = new QWidget();
    QPalette colours = document->palette();
    colours.setColor(QPalette::Window, TRDarkTheme::isDarkMode() ? QColor(0x2b, 0x2c, 0x2f) : Qt::white);
    document->setPalette(colours);
    document->setAutoFillBackground(true);
    const int W = m_startRect.width();
    int y = 0;
    for (const auto& account : m_accounts ? m_accounts() : std::vector<std::shared_ptr<TRZemlaAccount>>{}) {
        auto* row
            = TRZemlaExportItem::teamItemWithFrame(QRect(0, y, W, TRZemlaExportItem::itemHeight), account, document);
        row->setOnSelect([] {});
        row->setAction([this](TRZemlaExportItem& item) {
            // The row may go with the list it is in: its team id is taken first.
            const QString team = item.teamID();
            if (m_onSelectTeam)
                m_onSelectTeam(team);
        });
        y += TRZemlaExportItem::itemHeight;
    }
    document->resize(W, y);
    // The old rows go once this turn of the event loop is over (one of them may be running).
    if (QWidget* old = m_recepientsView->takeWidget())
        old->deleteLater();
    m_recepientsView->setWidget(document);
    // As high as the rows, up to the start frame; the top edge stays where it was.
    const int height = std::min(y, m_startRect.height());
    setGeometry(x(), m_startRect.top(), W, std::max(height, 0));
    m_recepientsView->setGeometry(0, 0, W, std::max(height, 0));
}
