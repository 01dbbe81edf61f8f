#include "editor/TRImageEditorWindow.h"

#include "editor/TRImageEditorBotbar.h"
#include "editor/TRImageEditorMenu.h"
#include "editor/TRImageEditorTopbar.h"
#include "editor/TRImageEditorWindowDelegate.h"
#include "editor/TRScroller.h"
#include "widgets/TREditorImageButton.h"
#include "widgets/TRTrafficLightSet.h"
#include "widgets/TRWindowTitleField.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QScreen>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

TRImageEditorWindow::TRImageEditorWindow(TRImageEditorCanvas::Environment canvas)
    : TRCustomTopbarWindow(QRect(0, 0, minimumWidth, minimumHeight), TRCustomTopbarWindow::Closable
                                                                         | TRCustomTopbarWindow::Miniaturizable
                                                                         | TRCustomTopbarWindow::Resizable)
    , m_content(makeContentView())
    , m_canvas(new TRImageEditorCanvas(std::move(canvas), m_content))
    , m_hScroller(new TRScroller(Qt::Horizontal, m_canvas))
    , m_vScroller(new TRScroller(Qt::Vertical, m_canvas))
{
    m_hScroller->setObjectName(QStringLiteral("horizontalScroller"));
    m_vScroller->setObjectName(QStringLiteral("verticalScroller"));
    m_hScroller->setAction([this](double value) {
        if (m_delegate)
            m_delegate->imageEditorWindowChangedHScrollValue(*this, value);
    });
    m_vScroller->setAction([this](double value) {
        if (m_delegate)
            m_delegate->imageEditorWindowChangedVScrollValue(*this, value);
    });
    // Shown once the engine's measures say the image is larger than the view.
    m_hScroller->hide();
    m_vScroller->hide();
    m_canvas->installEventFilter(this);
    setObjectName(QStringLiteral("TRImageEditorWindow"));
    setTitleBarHeight(titleBarThickness);
    setMinimumSize(minimumWidth, minimumHeight);
    auto* layout = new QVBoxLayout(m_content);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_canvas);
}

QWidget* TRImageEditorWindow::makeContentView()
{
    auto* content = new QWidget(this);
    content->setObjectName(QStringLiteral("TRImageEditorContentView"));
    setContentView(content);
    return content;
}

QSize TRImageEditorWindow::sizeForImage(const QSizeF& image, const QSizeF& screen)
{
    // Without a screen the image is not scaled (its margins would make the scale negative).
    const qreal width = screen.isEmpty() ? image.width() : screen.width() - 128;
    const qreal height = screen.isEmpty() ? image.height() : screen.height() - 166;
    const qreal sx = image.width() > width && image.width() > 0 ? width / image.width() : 1.0;
    const qreal sy = image.height() > height && image.height() > 0 ? height / image.height() : 1.0;
    const qreal s = std::min(sx, sy);
    // The side that sets the scale comes out at its room exactly, whatever the rounding.
    const auto scaled = [s](qreal side) { return static_cast<int>(std::ceil(side * s - 1e-6)); };
    return QSize(std::max(minimumWidth, scaled(image.width())),
                 std::max(minimumHeight, scaled(image.height()) + barsHeight) + 1);
}

QSize TRImageEditorWindow::limitToScreen(const QSize& size, const QSizeF& screen)
{
    // Without a known screen there is nothing to cut to.
    if (screen.isEmpty())
        return size;
    QSize limited = size;
    if (screen.width() < size.width() + 200)
        limited.setWidth(static_cast<int>(screen.width()) - 200);
    if (screen.height() < size.height() + 200)
        limited.setHeight(static_cast<int>(screen.height()) - 200);
    return limited;
}

void TRImageEditorWindow::placeForImage(const QSizeF& image, QScreen* screen)
{
    const QList<QScreen*> screens = QGuiApplication::screens();
    const QSizeF first = screens.isEmpty() ? QSizeF() : QSizeF(screens.first()->geometry().size());
    QScreen* target = screen ? screen : (this->screen() ? this->screen() : QGuiApplication::primaryScreen());
    const QSizeF extent = target ? QSizeF(target->geometry().size()) : QSizeF();
    const QSize wanted = limitToScreen(sizeForImage(image, first), extent);
    resize(wanted.expandedTo(minimumSize()));
    if (target) {
        QRect frame(QPoint(), this->size());
        frame.moveCenter(target->availableGeometry().center());
        move(frame.topLeft());
    }
}

void TRImageEditorWindow::setDelegates(TRImageEditorWindowDelegate* window, TRImageEditorToolbarDelegate* toolbar,
                                       TRApplicationMenuActions* application)
{
    m_delegate = window;
    if (!m_menu && toolbar) {
        // No desktop menu bar to swap on Linux: the editor's menu is its window's own, and its
        // shortcuts work while the window has focus.
        m_menu = new TRImageEditorMenu(*toolbar, application, m_content);
        m_content->layout()->setMenuBar(m_menu);
    }
}

void TRImageEditorWindow::addBottomBar(TRImageEditorToolbarDelegate& toolbar, std::function<int()> filetype,
                                       TRNotificationCenter* notifications)
{
    if (m_botbar)
        return;
    m_botbar = new TRImageEditorBotbar(toolbar, std::move(filetype), notifications, m_content);
    m_content->layout()->addWidget(m_botbar);
    setBars(this);
}

void TRImageEditorWindow::addTopBar(TRImageEditorToolbarDelegate& toolbar, std::function<int()> savedFiletype,
                                    TRNotificationCenter* notifications)
{
    if (m_topbar)
        return;
    QWidget* titleBar = titleBarView();
    m_topbar = new TRImageEditorTopbar(toolbar, std::move(savedFiletype), notifications, titleBar->width(), titleBar);
    m_topbar->show();
    // The bar spans the title bar; the traffic lights stay above it, within reach.
    trafficLights()->raise();
    TRWindowTitleField* field = m_topbar->nameField();
    field->setText(windowTitle());
    connect(field, &QLineEdit::textEdited, this, &TRImageEditorWindow::titleEdited);
    connect(field, &QLineEdit::editingFinished, this, [this] {
        titleEdited();
        if (m_undoStatePending)
            undoStateChanged();
    });
    // Return ends the renaming: the canvas takes the keys again.
    connect(field, &QLineEdit::returnPressed, this, [this] { m_canvas->setFocus(Qt::OtherFocusReason); });
}

void TRImageEditorWindow::titleEdited()
{
    const QString title = m_topbar->nameField()->text();
    setWindowTitle(title);
    if (m_delegate)
        m_delegate->imageEditorWindowRenamed(*this, title);
}

void TRImageEditorWindow::setTitle(const QString& title)
{
    setWindowTitle(title);
    if (m_topbar)
        m_topbar->nameField()->setText(title);
}

QPoint TRImageEditorWindow::topToolbarExportCorner() const
{
    if (!m_topbar)
        return QPoint(width(), 0);
    return m_topbar->mapTo(this, m_topbar->exportCorner());
}

void TRImageEditorWindow::setFiletype(int filetype)
{
    if (m_topbar)
        m_topbar->setFiletype(filetype);
}

void TRImageEditorWindow::restoreFiletype()
{
    if (m_topbar)
        m_topbar->restoreFiletype();
}

void TRImageEditorWindow::setExportEnabled(bool enabled)
{
    if (m_topbar)
        m_topbar->setExportButtonEnabled(enabled);
}

bool TRImageEditorWindow::isTopPanelIsHidden() const
{
    return m_topbar && m_topbar->addScreenshotButton()->isHidden();
}

void TRImageEditorWindow::liteModeInZemla()
{
    if (!m_topbar)
        return;
    const bool show = isTopPanelIsHidden();
    for (TREditorButton* button : m_topbar->buttons())
        // Only what lies in the bar shows or hides: the long Upload is never put there.
        if (button->parentWidget())
            button->setVisible(show);
    m_topbar->update();
}

void TRImageEditorWindow::startRenaming()
{
    if (!m_topbar)
        return;
    TRWindowTitleField* field = m_topbar->nameField();
    field->setFocus(Qt::OtherFocusReason);
    field->selectTextManually();
}

void TRImageEditorWindow::stopRenaming()
{
    if (!m_topbar || !m_topbar->nameField()->isEditing())
        return;
    // The field loses the focus, which ends the editing and reports the title.
    m_canvas->setFocus(Qt::OtherFocusReason);
    if (m_topbar->nameField()->hasFocus())
        m_topbar->nameField()->clearFocus();
}

bool TRImageEditorWindow::isTitleInFocus() const
{
    return m_topbar && m_topbar->nameField()->hasFocus();
}

int TRImageEditorWindow::filetype() const
{
    if (m_topbar)
        return m_topbar->filetype();
    return m_botbar ? m_botbar->filetype() : 1;
}

void TRImageEditorWindow::highlightVelmoraTool(velmora::Tool tool)
{
    if (m_botbar)
        m_botbar->highlightVelmoraTool(tool);
}

void TRImageEditorWindow::activatePrimWithTitle(const QString& name)
{
    if (m_botbar)
        m_botbar->activatePrimWithTitle(name);
}

void TRImageEditorWindow::setEditorColor(const QColor& color)
{
    if (m_botbar)
        m_botbar->setEditorColor(color);
}

void TRImageEditorWindow::setLineWidth(double width)
{
    if (m_botbar)
        m_botbar->setLineWidth(width);
}

QPoint TRImageEditorWindow::bottomToolbarTopLeftCorner() const
{
    return m_botbar ? m_botbar->mapTo(this, QPoint(0, 0)) : QPoint(0, height());
}

void TRImageEditorWindow::resizeEvent(QResizeEvent* event)
{
    TRCustomTopbarWindow::resizeEvent(event);
    if (m_topbar)
        m_topbar->resize(titleBarView()->width(), m_topbar->height());
}

bool TRImageEditorWindow::eventFilter(QObject* watched, QEvent* event)
{
    // The view's size is the canvas's: told when the canvas itself has it. A window resized while
    // hidden passes its size on to the canvas only when it shows, after its own resize event.
    if (watched == m_canvas && event->type() == QEvent::Resize) {
        placeScrollers();
        if (m_delegate)
            m_delegate->imageEditorWindowResized(*this);
    }
    return TRCustomTopbarWindow::eventFilter(watched, event);
}

void TRImageEditorWindow::placeScrollers()
{
    const int s = TRScroller::thickness();
    const QSize canvas = m_canvas->size();
    m_hScroller->setGeometry(0, canvas.height() - s, std::max(0, canvas.width() - s), s);
    m_vScroller->setGeometry(canvas.width() - s, 0, s, std::max(0, canvas.height() - s));
}

void TRImageEditorWindow::syncHScrollPosition(double position, double proportion)
{
    m_hScroller->setValue(position);
    m_hScroller->setKnobProportion(proportion);
    m_hScroller->show();
    m_hScroller->raise();
}

void TRImageEditorWindow::syncVScrollPosition(double position, double proportion)
{
    m_vScroller->setValue(position);
    m_vScroller->setKnobProportion(proportion);
    m_vScroller->show();
    m_vScroller->raise();
}

void TRImageEditorWindow::syncHScrollVisibility(bool visible)
{
    m_hScroller->setVisible(visible);
}

void TRImageEditorWindow::syncVScrollVisibility(bool visible)
{
    m_vScroller->setVisible(visible);
}

void TRImageEditorWindow::keyPressEvent(QKeyEvent* event)
{
    // Esc while the title is edited ends the renaming instead of reaching the engine.
    if (event->key() == Qt::Key_Escape && m_topbar && m_topbar->nameField()->isEditing()) {
        stopRenaming();
        event->accept();
        return;
    }
    TRCustomTopbarWindow::keyPressEvent(event);
}

void TRImageEditorWindow::undoStateChanged()
{
    // Asking the controller whether undo is possible ends a renaming, as a command does: while the
    // title is edited the menu waits, and catches up when the editing ends.
    if (m_topbar && m_topbar->nameField()->isEditing()) {
        m_undoStatePending = true;
        return;
    }
    m_undoStatePending = false;
    if (m_menu)
        m_menu->validateItems();
}

void TRImageEditorWindow::paste()
{
    if (m_delegate)
        m_delegate->imageEditorWindowPaste(*this);
}

void TRImageEditorWindow::copy()
{
    if (m_delegate)
        m_delegate->imageEditorWindowCopy(*this);
}

void TRImageEditorWindow::closeEvent(QCloseEvent* event)
{
    QWidget::closeEvent(event);
    if (event->isAccepted() && m_delegate)
        m_delegate->imageEditorWindowDidHide();
}
