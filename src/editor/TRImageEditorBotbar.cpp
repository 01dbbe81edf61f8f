#include "editor/TRImageEditorBotbar.h"

#include "editor/TRImageEditorPrimitiveBridge.h"
#include "editor/TRImageEditorToolbarDelegate.h"
#include "foundation/TRNotificationCenter.h"
#include "widgets/TRColorPickerButton.h"
#include "widgets/TREditorImageButton.h"
#include "widgets/TRWidthSlider.h"

#include <QPainter>

#include <cmath>

namespace {

// Buttons 25 points high sit 6 points over the bar's bottom edge, the 27-point slider 5.
constexpr int buttonTop = TRImageEditorBotbar::barHeight - 6 - 25;
constexpr int sliderTop = TRImageEditorBotbar::barHeight - 5 - 27;

} // namespace

TRImageEditorBotbar::TRImageEditorBotbar(TRImageEditorToolbarDelegate& delegate, std::function<int()> filetype,
                                         TRNotificationCenter* notifications, QWidget* parent)
    : QWidget(parent)
    , m_delegate(delegate)
    , m_filetype(std::move(filetype))
    , m_colorPickerButton(new TRColorPickerButton(this))
    , m_widthSlider(new TRWidthSlider(nullptr, this))
{
    setObjectName(QStringLiteral("TRImageEditorBotbar"));
    setFixedHeight(barHeight);
    setMinimumWidth(minWidth);

    m_colorPickerButton->setGeometry(8, buttonTop, 32, 25);
    m_colorPickerButton->updateCache();
    connect(m_colorPickerButton, &QAbstractButton::clicked, this, [this] { m_delegate.toolbarColorChooser(); });

    m_widthSlider->setGeometry(47, sliderTop, 114, 27);
    m_widthSlider->setRange(1, 12);
    connect(m_widthSlider, &TRWidthSlider::activated, this,
            [this] { m_delegate.toolbarWidthChanged(m_widthSlider->value()); });

    // Three joined groups: arrow to pen, text and bubble, blur to resize.
    struct Tool {
        const char* title;
        int x;
        int tag;
    };
    const Tool tools[] = {{"btnEditor_arrow", 168, 1},  {"btnEditor_rect", 200, 2},   {"btnEditor_line", 232, 2},
                          {"btnEditor_oval", 264, 2},   {"btnEditor_pencil", 296, 3}, {"btnEditor_text", 335, 1},
                          {"btnEditor_bubble", 367, 3}, {"btnEditor_blur", 406, 1},   {"btnEditor_crop", 438, 2},
                          {"btnEditor_resize", 470, 3}};
    QList<TREditorImageButton*> made;
    for (const Tool& tool : tools) {
        TREditorImageButton* button = makeButton(QString::fromLatin1(tool.title), tool.x, tool.tag);
        made << button;
        const QString title = button->title();
        if (title == TRImageEditorPrimitiveBridge::stringForCrop())
            connect(button, &QAbstractButton::clicked, this, [this, button] {
                m_delegate.toolbarCrop();
                activatePrimButton(button);
            });
        else if (title == TRImageEditorPrimitiveBridge::stringForResize())
            connect(button, &QAbstractButton::clicked, this, [this, button] {
                m_delegate.toolbarResize();
                activatePrimButton(button);
            });
        else
            connect(button, &QAbstractButton::clicked, this, [this, button] {
                m_delegate.toolbarPrimitiveSet(button->title());
                activatePrimButton(button);
            });
    }
    // The external editor's icon is its picture (resetImage makes the cache).
    m_extEditorButton = new TREditorImageButton(this);
    m_extEditorButton->setTitle(QStringLiteral("btnEditor_externEditor"));
    m_extEditorButton->setGeometry(0, buttonTop, 25, 25);
    m_extEditorButton->resetImage();
    connect(m_extEditorButton, &QAbstractButton::clicked, this, [this] { m_delegate.toolbarExternalEditor(); });
    // Another editor picked in the preferences shows at once, in every open editor window.
    if (notifications)
        notifications->addObserver(
            TRNotificationName::changeExternalEditor, this,
            [this](const QString&, const QObject*, const QVariantMap&) { resetExternalEditor(); });
    // The list's order: the rectangle's group with the oval before the line.
    m_buttons
        = {made[0], made[1], made[3], made[2], made[4], made[5], made[6], made[7], made[8], made[9], m_extEditorButton};
}

TREditorImageButton* TRImageEditorBotbar::makeButton(const QString& title, int x, int tag)
{
    auto* button = new TREditorImageButton(this);
    button->setTitle(title);
    button->setTag(tag);
    button->setGeometry(x, buttonTop, 32, 25);
    button->updateCache();
    return button;
}

TREditorImageButton* TRImageEditorBotbar::button(const QString& title) const
{
    for (TREditorImageButton* button : m_buttons)
        if (button->title() == title)
            return button;
    return nullptr;
}

void TRImageEditorBotbar::resetExternalEditor()
{
    m_extEditorButton->resetImage();
}

void TRImageEditorBotbar::activatePrimButton(TREditorImageButton* button)
{
    if (!button)
        return;
    for (TREditorImageButton* other : m_buttons)
        other->unpress();
    button->press();
}

void TRImageEditorBotbar::highlightVelmoraTool(velmora::Tool tool)
{
    if (const auto name = TRImageEditorPrimitiveBridge::stringFromVelmoraTool(tool))
        pressButtonWithTitle(*name);
}

bool TRImageEditorBotbar::pressButtonWithTitle(const QString& title)
{
    TREditorImageButton* found = button(title);
    if (!found)
        return false;
    activatePrimButton(found);
    return true;
}

QPoint TRImageEditorBotbar::toolbarBasePoint() const
{
    return window() ? mapTo(window(), QPoint(0, 0)) : pos();
}

void TRImageEditorBotbar::setTooltipDelegate(TRMouseTrackerDelegate* delegate)
{
    for (TREditorImageButton* button : std::as_const(m_buttons))
        button->setDelegate(delegate);
}

void TRImageEditorBotbar::setLineWidth(double width)
{
    const QSignalBlocker quiet(m_widthSlider);
    m_widthSlider->setValue(static_cast<int>(std::lround(width)));
}

void TRImageEditorBotbar::setEditorColor(const QColor& color)
{
    m_colorPickerButton->setBackColor(color);
}

void TRImageEditorBotbar::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // The external editor keeps its distance to the right edge; everything else stays left.
    m_extEditorButton->move(width() - 8 - 25, buttonTop);
}

void TRImageEditorBotbar::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), palette().window());
    painter.setPen(palette().mid().color());
    painter.drawLine(rect().topLeft(), rect().topRight());
}
