#include "editor/TRImageEditorDragOut.h"

#include "editor/TRImageEditor.h"
#include "editor/TRImageEditorDragMe.h"
#include "editor/TRImageEditorMiniature.h"
#include "foundation/TRAnalytics.h"
#include "image/PasteboardHelpers.h"
#include "image/TRImage.h"
#include "settings/TRAdvancedSettingsItem.h"
#include "settings/TRSettingsManager.h"

#include <QEvent>
#include <QGuiApplication>
#include <QMimeData>
#include <QScreen>
#include <QTimer>
#include <QWindow>

#include <algorithm>

TRImageEditorDragOut::TRImageEditorDragOut(TRImageEditor& editor)
    : m_editor(editor)
{
}

TRImageEditorDragOut::~TRImageEditorDragOut() = default;

TRImageEditorDragMe& TRImageEditorDragOut::handle()
{
    if (!m_handle)
        m_handle = std::make_unique<TRImageEditorDragMe>(*this);
    return *m_handle;
}

void TRImageEditorDragOut::follow(QWidget& window)
{
    m_window = &window;
    window.installEventFilter(this);
}

QRect TRImageEditorDragOut::dragMeFrame(const QRect& window)
{
    return QRect(window.x() + window.width(), window.y() + titleBarHeight, TRImageEditorDragMe::handleWidth,
                 TRImageEditorDragMe::handleHeight);
}

bool TRImageEditorDragOut::eventFilter(QObject* watched, QEvent* event)
{
    // The handle shows once the window is on the screen: shown before, it stood beside a window
    // not yet mapped, and a minimising then met the window's own first activation, which restored it.
    if (m_window && watched == m_window->windowHandle() && event->type() == QEvent::Expose) {
        QTimer::singleShot(0, this, [this] { place(); });
        return QObject::eventFilter(watched, event);
    }
    if (watched == m_window) {
        switch (event->type()) {
        case QEvent::Show:
            if (QWindow* handle = m_window->windowHandle())
                handle->installEventFilter(this);
            [[fallthrough]];
        case QEvent::Move:
        case QEvent::Resize:
            // After the window manager has framed the window.
            QTimer::singleShot(0, this, [this] { place(); });
            break;
        case QEvent::Hide:
            // The handle stays for the drag that shrank the window: it is the drag's source.
            if (m_handle && !m_minimized)
                m_handle->hide();
            break;
        default:
            break;
        }
    }
    return QObject::eventFilter(watched, event);
}

void TRImageEditorDragOut::place()
{
    // A minimised window is still visible to Qt, but not exposed.
    if (!m_window || !m_window->isVisible() || !m_window->windowHandle() || !m_window->windowHandle()->isExposed())
        return;
    TRImageEditorDragMe& dragMe = handle();
    dragMe.move(dragMeFrame(m_window->frameGeometry()).topLeft());
    if (!dragMe.isVisible()) {
        dragMe.show();
        if (dragMe.windowHandle() && m_window->windowHandle())
            dragMe.windowHandle()->setTransientParent(m_window->windowHandle());
    }
    dragMe.raise();
}

TRImageEditorMiniature& TRImageEditorDragOut::miniature()
{
    if (!m_miniature)
        m_miniature = std::make_unique<TRImageEditorMiniature>();
    return *m_miniature;
}

void TRImageEditorDragOut::minimize()
{
    if (!m_window || !m_window->isVisible())
        return;
    TRImageEditorMiniature& mini = miniature();
    mini.setMiniImage(m_window->grab().toImage());
    const QScreen* screen = m_window->screen() ? m_window->screen() : QGuiApplication::primaryScreen();
    const QRect area = screen ? screen->availableGeometry() : QRect();
    mini.setGeometry(TRImageEditorMiniature::miniatureFrame(m_window->size(), area));
    m_minimized = true;
    m_editor.hideShareWindow();
    mini.show();
    mini.raise();
    m_window->hide();
}

void TRImageEditorDragOut::deminimize()
{
    if (!m_minimized)
        return;
    m_minimized = false;
    if (m_miniature)
        m_miniature->hide();
    if (m_window) {
        m_window->show();
        m_window->raise();
        m_window->activateWindow();
    }
}

void TRImageEditorDragOut::dragMeStartedDrag(TRImageEditorDragMe&)
{
    minimize();
}

QImage TRImageEditorDragOut::dragMePreviewOfSize(TRImageEditorDragMe&, const QSize& size)
{
    const std::shared_ptr<TRImage> image = m_editor.image();
    if (!image || image->size().isEmpty())
        return QImage();
    const double factor = std::min({1.0, size.width() / image->size().width(), size.height() / image->size().height()});
    const std::shared_ptr<TRImage> preview = image->scale(factor, true);
    return preview ? preview->bitmap() : QImage();
}

std::unique_ptr<QMimeData> TRImageEditorDragOut::dragMePasteboard(TRImageEditorDragMe&)
{
    const std::shared_ptr<TRImage> image = m_editor.image();
    // No image, no drag: a drop would deliver nothing.
    if (!image)
        return nullptr;
    auto data = std::make_unique<QMimeData>();
    const TRImageEditorExportEnvironment& env = m_editor.exports();
    if (!env.settings)
        return data;
    image->setFromDragMe(true);
    switch (env.settings->advanced()->dragAndDropImageFormat()) {
    case TRAdvancedSettingsItem::ImageData:
        TRPasteboard::insertImage(*data, *image, m_editor.imageFileFormat());
        break;
    case TRAdvancedSettingsItem::PNGFile:
        TRPasteboard::insertImage(*data, *image, TRAdvancedSettingsItem::PNG);
        break;
    case TRAdvancedSettingsItem::JPEGFile:
        TRPasteboard::insertImage(*data, *image, TRAdvancedSettingsItem::JPEG);
        break;
    default:
        break;
    }
    return data;
}

void TRImageEditorDragOut::dragMeFinishedDrag(TRImageEditorDragMe&)
{
    // After the drag has returned: the editor closes (still counted as shown while shrunk, so
    // that closing it keeps its settings as any closing does), then its miniature goes.
    QTimer::singleShot(0, this, [this] {
        m_editor.hide();
        m_minimized = false;
        if (m_miniature)
            m_miniature->hide();
        if (m_handle)
            m_handle->hide();
    });
    if (m_editor.exports().usage)
        m_editor.exports().usage->editorDragMe();
}

void TRImageEditorDragOut::dragMeCancelledDrag(TRImageEditorDragMe&)
{
    deminimize();
}
