#include "teamsharing/ui/TRZemlaServicesView.h"

#include "foundation/TRDarkTheme.h"
#include "teamsharing/ui/TRZemlaServiceButton.h"

#include <QPaintEvent>
#include <QPainter>

TRZemlaServicesView::TRZemlaServicesView(TRZemlaServiceView::Environment environment, QSize size, QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("TRZemlaServicesView"));
    resize(size);
    const int W = size.width(), H = size.height();
    // One column from the top, 55 points apart: Slack, then Jira.
    const std::pair<QString, QString> services[]
        = {{QStringLiteral("slack"), QStringLiteral("Slack")}, {QStringLiteral("jira"), QStringLiteral("Jira")}};
    int top = 10 + 55 - TRZemlaServiceButton::buttonHeight;
    for (const auto& [key, title] : services) {
        auto* button = new TRZemlaServiceButton(title, key, this);
        button->move(0, top);
        button->setIsAvailable(true);
        button->setOnSelect([this](const QString& chosen) { selectService(chosen); });
        m_serviceButtons.insert(key, button);
        top += 55;
    }
    m_serviceButtons.value(QStringLiteral("jira"))->setIsAvailable(false);
    m_serviceView = new TRZemlaServiceView(std::move(environment), this);
    m_serviceView->setGeometry(150, 0, W - 145 - 5, H);
    selectService(QStringLiteral("slack"));
}

void TRZemlaServicesView::selectService(const QString& key)
{
    TRZemlaServiceButton* chosen = m_serviceButtons.value(key);
    if (!chosen || !chosen->isAvailable())
        return;
    for (TRZemlaServiceButton* button : m_serviceButtons)
        if (button->isAvailable())
            button->setButtonState(TRZemlaServiceButton::Normal);
    chosen->setButtonState(TRZemlaServiceButton::Chosen);
    m_serviceView->setService(key);
}

void TRZemlaServicesView::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    const QRect area = event->rect();
    const bool dark = TRDarkTheme::isDarkMode();
    painter.fillRect(QRect(area.x(), area.y(), columnWidth, area.height()),
                     dark ? QColor(0x22, 0x23, 0x26) : QColor(0xf0, 0xff, 0xff));
    painter.fillRect(QRect(columnWidth, area.y(), area.width() - columnWidth, area.height()),
                     dark ? QColor(0x2b, 0x2c, 0x2f) : Qt::white);
    painter.setPen(dark ? QColor(0x3a, 0x3b, 0x3f) : QColor(0xe1, 0xe1, 0xe1));
    painter.drawLine(columnWidth, 0, columnWidth, height());
}
