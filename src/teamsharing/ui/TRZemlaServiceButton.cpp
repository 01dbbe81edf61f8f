#include "teamsharing/ui/TRZemlaServiceButton.h"

#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QTransform>

namespace {
// The service's logo, drawn: Slack's four coloured bars, Jira's blue diamond, a plain mark else.
class TRZemlaServiceLogo : public QWidget {
public:
    TRZemlaServiceLogo(QString key, QWidget* parent)
        : QWidget(parent)
        , m_key(std::move(key))
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF box = QRectF(rect()).adjusted(3, 3, -3, -3);
        painter.setPen(Qt::NoPen);
        if (m_key == QLatin1String("slack")) {
            const QColor colours[] = {QColor(0x36, 0xc5, 0xf0), QColor(0x2e, 0xb6, 0x7d), QColor(0xec, 0xb2, 0x2e),
                                      QColor(0xe0, 0x1e, 0x5a)};
            const qreal w = box.width() / 4.5;
            for (int i = 0; i < 4; ++i) {
                painter.setBrush(colours[i]);
                painter.save();
                painter.translate(box.center());
                painter.rotate(90 * i);
                painter.drawRoundedRect(QRectF(-box.width() / 2, -w * 1.25, box.width() * 0.62, w), w / 2, w / 2);
                painter.restore();
            }
        } else if (m_key == QLatin1String("jira")) {
            QPainterPath diamond;
            const QPointF c = box.center();
            const qreal r = box.width() / 2;
            diamond.moveTo(c.x(), c.y() - r);
            diamond.lineTo(c.x() + r, c.y());
            diamond.lineTo(c.x(), c.y() + r);
            diamond.lineTo(c.x() - r, c.y());
            diamond.closeSubpath();
            painter.fillPath(diamond, QColor(0x26, 0x84, 0xff));
            QTransform half;
            half.translate(c.x(), c.y());
            half.scale(0.45, 0.45);
            half.translate(-c.x(), -c.y());
            painter.fillPath(half.map(diamond), Qt::white);
        } else {
            painter.setBrush(Qt::white);
            painter.drawEllipse(box);
        }
    }

private:
    QString m_key;
};
} // namespace

TRZemlaServiceButton::TRZemlaServiceButton(const QString& title, const QString& key, QWidget* parent)
    : QWidget(parent)
    , m_key(key)
{
    setFixedSize(buttonWidth, buttonHeight);
    // The title at (53.8, 5) and the logo at (16, 8) from the lower left corner.
    m_titleLabel = new QLabel(title, this);
    m_titleLabel->setGeometry(54, buttonHeight - 5 - 30, 90, 30);
    QFont font = m_titleLabel->font();
    font.setPointSizeF(16.5);
    m_titleLabel->setFont(font);
    m_titleLabel->setStyleSheet(QStringLiteral("color: white; background: transparent;"));
    m_titleLabel->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_serviceIcon = new TRZemlaServiceLogo(key, this);
    m_serviceIcon->setGeometry(16, buttonHeight - 8 - 34, 34, 34);
}

void TRZemlaServiceButton::setButtonState(quint64 state)
{
    m_state = state;
    update();
}

void TRZemlaServiceButton::setIsAvailable(bool available)
{
    m_isAvailable = available;
    if (!available) {
        m_state = Unavailable;
        m_titleLabel->setStyleSheet(QStringLiteral("color: #CECECE; background: transparent;"));
    }
    update();
}

void TRZemlaServiceButton::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && m_onSelect)
        m_onSelect(m_key);
}

void TRZemlaServiceButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Six points further left; the chosen plate is six wider, so its right edge stays.
    QRectF plate(-6, 0, width(), height());
    if (m_state == Chosen)
        plate.setWidth(width() + 6);
    QColor colour;
    if (m_state == Chosen)
        colour = QColor::fromRgbF(0.93f, 0.60f, 0.00f);
    else if (m_state == Unavailable)
        colour = QColor(0x8f, 0x8e, 0x93);
    else
        colour = QColor::fromRgbF(0.29f, 0.45f, 0.98f);
    QPainterPath path;
    path.addRoundedRect(plate, 6, 6);
    painter.fillPath(path, colour);
}
