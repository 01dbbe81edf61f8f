#include "recorder/webcam/TRBusySpinner.h"

#include <QPainter>

TRBusySpinner::TRBusySpinner(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("TRBusySpinner"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    m_timer.setInterval(1000 / spokes);
    connect(&m_timer, &QTimer::timeout, this, [this] {
        m_step = (m_step + 1) % spokes;
        update();
    });
}

void TRBusySpinner::start()
{
    m_timer.start();
    update();
}

void TRBusySpinner::stop()
{
    m_timer.stop();
    update();
}

void TRBusySpinner::paintEvent(QPaintEvent*)
{
    if (!isSpinning())
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal side = qMin(width(), height());
    painter.translate(width() / 2.0, height() / 2.0);
    QPen pen(Qt::white, side / 12, Qt::SolidLine, Qt::RoundCap);
    for (int spoke = 0; spoke < spokes; ++spoke) {
        // The spoke at the current step is the brightest; those behind it fade.
        const int age = (m_step - spoke + spokes) % spokes;
        QColor colour(0xc8, 0xc8, 0xc8);
        colour.setAlphaF(1.0 - age * 0.07);
        pen.setColor(colour);
        painter.setPen(pen);
        painter.drawLine(QPointF(0, -side / 4), QPointF(0, -side / 2 + pen.widthF()));
        painter.rotate(360.0 / spokes);
    }
}
