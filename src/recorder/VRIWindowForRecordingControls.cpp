#include "recorder/VRIWindowForRecordingControls.h"

#include "recorder/VRIRecorderStrings.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>

VRIWindowForRecordingControls::VRIWindowForRecordingControls()
    : QWidget(nullptr, Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::Tool)
{
    setObjectName(QStringLiteral("VRIWindowForRecordingControls"));
    setWindowTitle(VRIRecorderStrings::text("VRIRecordingString"));
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_ShowWithoutActivating);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(10, 10, 10, 10);
    layout->setSpacing(2);
    m_finishButton = new QPushButton(VRIRecorderStrings::text("VRIFinishRecording"), this);
    m_finishButton->setObjectName(QStringLiteral("finishButton"));
    m_pauseButton = new QPushButton(VRIRecorderStrings::text("VRIPause"), this);
    m_pauseButton->setObjectName(QStringLiteral("pauseButton"));
    m_arrowButton = new QPushButton(QStringLiteral("↗"), this);
    m_arrowButton->setObjectName(QStringLiteral("arrowButton"));
    m_rectangleButton = new QPushButton(QStringLiteral("▭"), this);
    m_rectangleButton->setObjectName(QStringLiteral("rectangleButton"));
    for (QPushButton* button : {m_finishButton, m_pauseButton, m_arrowButton, m_rectangleButton}) {
        button->setFocusPolicy(Qt::NoFocus);
        layout->addWidget(button);
    }
    for (int kind : {0, 1}) {
        QPushButton* tool = kind == 0 ? m_arrowButton : m_rectangleButton;
        QPushButton* other = kind == 0 ? m_rectangleButton : m_arrowButton;
        tool->setCheckable(true);
        connect(tool, &QPushButton::clicked, this, [this, kind, other](bool checked) {
            other->setChecked(false);
            if (checked)
                emit startDrawPrim(kind);
            else
                emit cancelDrawing();
        });
    }
    connect(m_finishButton, &QPushButton::clicked, this, &VRIWindowForRecordingControls::finishRecording);
    connect(m_pauseButton, &QPushButton::clicked, this, [this] {
        setPaused(m_running);
        if (m_running)
            emit unpauseAction();
        else
            emit pauseAction();
    });
    adjustSize();
}

void VRIWindowForRecordingControls::placeFor(const QRect& frame, const QRect& screen)
{
    adjustSize();
    const int below = frame.y() + frame.height() + 2;
    if (below + height() <= screen.y() + screen.height())
        move(frame.x() + frame.width() / 2 - width() / 2, below);
    else
        move(screen.x() + 100, screen.y() + screen.height() - 100 - height());
}

void VRIWindowForRecordingControls::setPaused(bool paused)
{
    m_running = !paused;
    m_pauseButton->setText(VRIRecorderStrings::text(paused ? "VRIResume" : "VRIPause"));
}

void VRIWindowForRecordingControls::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()).adjusted(5.5, 4.5, -4.5, -3.5), 5, 5);
    painter.fillPath(shape, palette().window());
    painter.setPen(QPen(QColor(234, 234, 234), 1));
    painter.drawPath(shape);
}

void VRIWindowForRecordingControls::uncheckDrawingButtons()
{
    m_arrowButton->setChecked(false);
    m_rectangleButton->setChecked(false);
}
