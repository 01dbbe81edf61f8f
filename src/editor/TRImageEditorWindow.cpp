#include "editor/TRImageEditorWindow.h"

#include "editor/TRImageEditorBotbar.h"
#include "editor/TRImageEditorMenu.h"
#include "editor/TRImageEditorWindowDelegate.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

TRImageEditorWindow::TRImageEditorWindow(TRImageEditorCanvas::Environment canvas)
    : m_canvas(new TRImageEditorCanvas(std::move(canvas), this))
{
    setObjectName(QStringLiteral("TRImageEditorWindow"));
    setMinimumSize(minimumWidth, minimumHeight);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_canvas);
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
        m_menu = new TRImageEditorMenu(*toolbar, application, this);
        layout()->setMenuBar(m_menu);
    }
}

void TRImageEditorWindow::addBottomBar(TRImageEditorToolbarDelegate& toolbar, std::function<int()> filetype)
{
    if (m_botbar)
        return;
    m_botbar = new TRImageEditorBotbar(toolbar, std::move(filetype), this);
    layout()->setSpacing(0);
    layout()->addWidget(m_botbar);
    setBars(m_botbar);
}

void TRImageEditorWindow::undoStateChanged()
{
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
