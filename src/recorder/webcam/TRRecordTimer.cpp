#include "recorder/webcam/TRRecordTimer.h"

#include "foundation/TRScheduler.h"

#include <QLabel>
#include <QPainter>

using namespace std::chrono_literals;

namespace {
QLabel* newTextField(QWidget* parent, const QRect& frame, Qt::Alignment alignment, const QString& text)
{
    auto* field = new QLabel(text, parent);
    field->setGeometry(frame);
    field->setAlignment(alignment | Qt::AlignVCenter);
    QFont font(QStringLiteral("Helvetica"));
    font.setBold(true);
    font.setPixelSize(14);
    field->setFont(font);
    field->setStyleSheet(QStringLiteral("color: white; background: transparent;"));
    return field;
}
} // namespace

TRRecordTimer::TRRecordTimer(TRScheduler& scheduler, QWidget* parent)
    : QWidget(parent)
    , m_scheduler(scheduler)
    , m_timerField(newTextField(this, QRect(108, 10, 62, 18), Qt::AlignRight, QStringLiteral("00:00:00")))
    , m_recField(newTextField(this, QRect(24, 10, 38, 18), Qt::AlignLeft, QStringLiteral("Rec")))
{
    resize(174, 36);
}

TRRecordTimer::~TRRecordTimer()
{
    m_scheduler.cancel(m_timer);
}

void TRRecordTimer::startTimer()
{
    show();
    m_time = 0;
    refreshTime();
    m_scheduler.cancel(m_timer);
    m_timer = m_scheduler.repeating(1000ms, [this] { timeTic(); });
}

void TRRecordTimer::timeTic()
{
    ++m_time;
    refreshTime();
}

void TRRecordTimer::stopTimer()
{
    hide();
    m_scheduler.cancel(m_timer);
    m_timer = 0;
}

QString TRRecordTimer::text() const
{
    return m_timerField->text();
}

QString TRRecordTimer::timeText(int seconds)
{
    const auto two = [](int value) { return QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0')); };
    return QStringLiteral("%1:%2:%3").arg(two(seconds / 3600 % 60), two(seconds / 60 % 60), two(seconds % 60));
}

void TRRecordTimer::refreshTime()
{
    m_timerField->setText(timeText(m_time));
}

void TRRecordTimer::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0, 0, 0, 188));
    painter.drawRoundedRect(QRectF(0, 0, 174, 36), 3, 3);
    painter.setBrush(QColor(220, 30, 30));
    painter.drawEllipse(QRectF(8, 12.5, 11, 11));
}
