#include "teamsharing/ui/TRZemlaAccountButton.h"

#include "foundation/TRStrings.h"

#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

namespace {
// A white cross in a ring ("delete_account"), turned by 45 degrees into a plus.
class TRZemlaCrossIcon : public QWidget {
public:
    TRZemlaCrossIcon(qreal angle, QWidget* parent)
        : QWidget(parent)
        , m_angle(angle)
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.translate(width() / 2.0, height() / 2.0);
        painter.rotate(m_angle);
        const qreal r = std::min(width(), height()) / 2.0 - 1;
        painter.setPen(QPen(Qt::white, 1.5));
        painter.drawEllipse(QPointF(0, 0), r, r);
        const qreal a = r * 0.45;
        painter.setPen(QPen(Qt::white, 2, Qt::SolidLine, Qt::RoundCap));
        painter.drawLine(QPointF(-a, -a), QPointF(a, a));
        painter.drawLine(QPointF(-a, a), QPointF(a, -a));
    }

private:
    qreal m_angle;
};

class TRZemlaTeamIconView : public QWidget {
public:
    using QWidget::QWidget;
    QImage icon;

protected:
    void paintEvent(QPaintEvent*) override
    {
        if (icon.isNull())
            return;
        QPainter painter(this);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(QRectF(rect()), icon);
    }
};
} // namespace

TRZemlaAccountButton::TRZemlaAccountButton(const QString& title, QWidget* parent)
    : TRZemlaAccountButton(title, true, parent)
{
}

TRZemlaAccountButton::TRZemlaAccountButton(const QString& title, bool withTeamIcon, QWidget* parent)
    : QWidget(parent)
{
    setAttribute(Qt::WA_Hover);
    m_titleLabel = new QLabel(title, this);
    m_titleLabel->setAlignment(Qt::AlignCenter);
    m_titleLabel->setStyleSheet(QStringLiteral("color: white; background: transparent;"));
    m_titleLabel->setAttribute(Qt::WA_TransparentForMouseEvents);
    if (withTeamIcon) {
        m_icon = new TRZemlaCrossIcon(0, this);
        m_icon->resize(20, 20);
        m_teamIconView = new TRZemlaTeamIconView(this);
        m_teamIconView->setAttribute(Qt::WA_TransparentForMouseEvents);
        m_teamIconView->resize(26, 26);
    } else {
        m_icon = new TRZemlaCrossIcon(45, this);
        m_icon->resize(18, 18);
    }
}

void TRZemlaAccountButton::setTeamIcon(const QImage& icon)
{
    if (auto* view = static_cast<TRZemlaTeamIconView*>(m_teamIconView)) {
        view->icon = icon;
        view->update();
    }
}

int TRZemlaAccountButton::fitTitle()
{
    qreal size = titlePointSize;
    QFont font = m_titleLabel->font();
    for (;;) {
        font.setPointSizeF(size);
        m_titleLabel->setFont(font);
        m_titleLabel->adjustSize();
        if (m_titleLabel->width() <= width() - 25 || size <= smallestPointSize)
            break;
        size -= 0.5;
    }
    return m_titleLabel->height();
}

void TRZemlaAccountButton::placeParts()
{
    const int h = fitTitle();
    const int W = width(), H = height();
    // From the lower left corner: the cross at (W − 36, 10), the team icon in the middle of the
    // left end, the title at x 45.
    m_icon->move(W - 36, H - 10 - m_icon->height());
    if (m_teamIconView)
        m_teamIconView->move(7, H / 2 - 13);
    m_titleLabel->move(45, H / 2 - h / 2);
}

void TRZemlaAccountButton::resizeEvent(QResizeEvent*)
{
    placeParts();
}

void TRZemlaAccountButton::enterEvent(QEnterEvent*)
{
    if (!m_isActive)
        return;
    m_state = Inside;
    update();
}

void TRZemlaAccountButton::leaveEvent(QEvent*)
{
    if (!m_isActive)
        return;
    m_state = Left;
    update();
}

void TRZemlaAccountButton::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && m_onClick)
        m_onClick();
}

QColor TRZemlaAccountButton::plateColour() const
{
    return m_state == Inside ? QColor::fromRgbF(0.92f, 0.23f, 0.18f) : QColor::fromRgbF(0.38f, 0.78f, 0.98f);
}

void TRZemlaAccountButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath plate;
    plate.addRoundedRect(QRectF(rect()), 6, 6);
    painter.fillPath(plate, plateColour());
}

TRZemlaAddAccountButton::TRZemlaAddAccountButton(QWidget* parent)
    : TRZemlaAccountButton(TRStrings::text(QStringLiteral("SettingsWindow"), QStringLiteral("AddAccount")), false,
                           parent)
{
}

QColor TRZemlaAddAccountButton::plateColour() const
{
    return m_state == Inside ? QColor::fromRgbF(0.93f, 0.60f, 0.00f) : QColor::fromRgbF(0.33f, 0.84f, 0.39f);
}

void TRZemlaAddAccountButton::placeParts()
{
    const int h = fitTitle();
    const int H = height();
    // The plus at (18, 11) from the lower left corner, the title at x 50.
    m_icon->move(18, H - 11 - m_icon->height());
    m_titleLabel->move(50, H / 2 - h / 2);
}
