#include "recorder/aboutView.h"

#include "recorder/VRIRecorderStrings.h"

#include <QMouseEvent>
#include <QPainter>

aboutView::aboutView(std::function<void()> openGuide, QWidget* parent)
    : QWidget(parent)
    , m_openGuide(std::move(openGuide))
    , m_question(QStringLiteral(":/icons/inative_ask.svg"))
    , m_activeQuestion(QStringLiteral(":/icons/ative_ask.svg"))
{
    setObjectName(QStringLiteral("aboutView"));
    setFixedSize(12, 12);
    setCursor(Qt::PointingHandCursor);
    setToolTip(VRIRecorderStrings::russian() ? QStringLiteral("Как записывать звук")
                                             : QStringLiteral("Audio recording guide"));
}

void aboutView::enterEvent(QEnterEvent*)
{
    m_hovered = true;
    update();
}

void aboutView::leaveEvent(QEvent*)
{
    m_hovered = false;
    update();
}

void aboutView::mousePressEvent(QMouseEvent* event)
{
    event->accept();
    if (m_hovered && m_openGuide)
        m_openGuide();
    update();
}

void aboutView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    (m_hovered ? m_activeQuestion : m_question).paint(&painter, rect());
}
