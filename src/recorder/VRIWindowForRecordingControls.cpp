#include "recorder/VRIWindowForRecordingControls.h"

#include "foundation/TRDarkTheme.h"
#include "recorder/VRICompositeButton.h"
#include "recorder/VRIRecorderStrings.h"
#include "widgets/TRControlArt.h"
#include "widgets/VRIComposeButtonWithIcon.h"

#include <QPainter>
#include <QPainterPath>

#include <initializer_list>

namespace {
constexpr int barHeight = 48;
// Icons are drawn from pictures of twice their size, sharp on a doubled display too.
constexpr qreal iconRatio = 2;
} // namespace

VRIWindowForRecordingControls::VRIWindowForRecordingControls()
    : QWidget(nullptr, Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::Tool)
{
    setObjectName(QStringLiteral("VRIWindowForRecordingControls"));
    setWindowTitle(VRIRecorderStrings::text("VRIRecordingString"));
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_ShowWithoutActivating);
    // Laid out from the bottom-left corner: every button 10 points above the bottom edge.
    const auto frame = [](int x, int width) { return QRect(x, barHeight - 10 - 28, width, 28); };
    m_arrowButton = iconButton(frame(10, 30), QStringLiteral("VRIRecording_arrow"), 20);
    m_arrowButton->setObjectName(QStringLiteral("arrowButton"));
    const int rectX = m_arrowButton->x() + m_arrowButton->width() + 2;
    m_rectButton = iconButton(frame(rectX, 30), QStringLiteral("VRIRecording_rectangle"), 20);
    m_rectButton->setObjectName(QStringLiteral("rectangleButton"));
    const int finishX = rectX + m_rectButton->width() + 22;
    m_recordButton = new VRICompositeButton(this);
    m_recordButton->setObjectName(QStringLiteral("finishButton"));
    m_recordButton->setGeometry(frame(finishX, 100));
    m_recordButton->setButtonType(QStringLiteral("recordButton"));
    m_recordButton->initButton();
    m_recordButton->setDelegate(this);
    m_recordButton->setToolTip(VRIRecorderStrings::text("VRIFinishRecording"));
    const int pauseX = finishX + m_recordButton->width() + 2;
    m_pauseButton = iconButton(frame(pauseX, 26), QStringLiteral("VRIRecording_pause"), 16);
    m_pauseButton->setObjectName(QStringLiteral("pauseButton"));
    m_pauseButton->setToolTip(VRIRecorderStrings::text("VRIPause"));
    connect(m_arrowButton, &VRIThreeSliceButton::clicked, this, [this] { drawingAction(0); });
    connect(m_rectButton, &VRIThreeSliceButton::clicked, this, [this] { drawingAction(1); });
    connect(m_recordButton, &VRIThreeSliceButton::clicked, this, &VRIWindowForRecordingControls::finishRecording);
    connect(m_pauseButton, &VRIThreeSliceButton::clicked, this, &VRIWindowForRecordingControls::pauseClicked);
    const int width
        = m_arrowButton->width() + 46 + m_rectButton->width() + m_pauseButton->width() + m_recordButton->width();
    setFixedSize(width, barHeight);
}

VRIComposeButtonWithIcon* VRIWindowForRecordingControls::iconButton(const QRect& frame, const QString& icon,
                                                                    int centerW)
{
    const QSizeF iconSize(16, 16);
    VRIComposeButtonWithIcon* button
        = VRIComposeButtonWithIcon::create(frame, VRIComposeButtonWithIcon::White, VRIComposeButtonWithIcon::Icon,
                                           TRControlArt::image(icon, iconSize, iconRatio), iconSize, this);
    button->setSizesForButtonLeftW(5, centerW, 5, 28);
    button->updateCache();
    return button;
}

void VRIWindowForRecordingControls::drawingAction(int kind)
{
    VRIComposeButtonWithIcon* tool = kind == 0 ? m_arrowButton : m_rectButton;
    VRIComposeButtonWithIcon* other = kind == 0 ? m_rectButton : m_arrowButton;
    // The click inverts the tool's own checked state after this: armed while checked.
    if (tool->isChecked()) {
        emit cancelDrawing();
        return;
    }
    emit startDrawPrim(kind);
    other->setChecked(false);
}

void VRIWindowForRecordingControls::arrowAction()
{
    drawingAction(0);
    m_arrowButton->setChecked(!m_arrowButton->isChecked());
}

void VRIWindowForRecordingControls::rectAction()
{
    drawingAction(1);
    m_rectButton->setChecked(!m_rectButton->isChecked());
}

void VRIWindowForRecordingControls::pauseClicked()
{
    m_running = !m_running;
    // The click then inverts the button: it ends checked exactly while paused.
    m_pauseButton->setChecked(m_running);
    m_pauseButton->setToolTip(VRIRecorderStrings::text(m_running ? "VRIPause" : "VRIResume"));
    if (m_running)
        emit unpauseAction();
    else
        emit pauseAction();
}

void VRIWindowForRecordingControls::placeFor(const QRect& frame, const QRect& screen)
{
    // A new recording: the buttons lose the look the last one left them in (the bar hid
    // under the pointer).
    for (VRIThreeSliceButton* button :
         std::initializer_list<VRIThreeSliceButton*>{m_arrowButton, m_rectButton, m_recordButton, m_pauseButton}) {
        button->setChecked(false);
        button->setButtonStates(TREditorButton::Normal);
    }
    const int below = frame.y() + frame.height() + 2;
    const bool room = below + height() <= screen.y() + screen.height();
    setIsFullScreenInterface(!room);
    if (room)
        move(frame.x() + frame.width() / 2 - width() / 2, below);
    else
        move(screen.x() + 100, screen.y() + screen.height() - 100 - height());
}

void VRIWindowForRecordingControls::setPaused(bool paused)
{
    m_running = !paused;
    m_pauseButton->setChecked(paused);
    m_pauseButton->setToolTip(VRIRecorderStrings::text(paused ? "VRIResume" : "VRIPause"));
}

void VRIWindowForRecordingControls::setIsFullScreenInterface(bool fullScreen)
{
    m_isFullScreen = fullScreen;
    update();
}

void VRIWindowForRecordingControls::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const bool dark = TRDarkTheme::isDarkMode();
    const QColor fill = dark ? QColor(0x26, 0x26, 0x26) : QColor(Qt::white);
    if (m_isFullScreen) {
        painter.fillRect(rect(), fill);
        return;
    }
    // In the top-left space: 4.5 down from the top (the bottom-left origin's 4.5 up plus the 8 less).
    QPainterPath shape;
    shape.addRoundedRect(QRectF(5.5, 3.5, width() - 10, height() - 8), 5, 5);
    painter.fillPath(shape, fill);
    painter.setPen(QPen(dark ? QColor(0x1E, 0x1F, 0x22) : QColor(234, 234, 234), 1));
    painter.drawPath(shape);
}

void VRIWindowForRecordingControls::uncheckDrawingButtons()
{
    m_arrowButton->setChecked(false);
    m_rectButton->setChecked(false);
}

void VRIWindowForRecordingControls::setFinishActive(bool active)
{
    if (!active)
        m_recordButton->setChecked(false);
    m_recordButton->setIsNotActive(!active);
    if (active && !m_recordButton->isMousePressed())
        m_recordButton->setButtonStates(m_recordButton->mouseIsInside() ? TREditorButton::Hovered
                                                                        : TREditorButton::Normal);
    else if (!active)
        m_recordButton->setButtonStates(TREditorButton::Normal);
    m_recordButton->setEnabled(true);
    m_recordButton->update();
}
