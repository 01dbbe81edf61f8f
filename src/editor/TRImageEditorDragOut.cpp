#include "editor/TRImageEditorDragOut.h"

#include "editor/TRImageEditor.h"
#include "editor/TRImageEditorDragMe.h"
#include "foundation/TRAnalytics.h"
#include "image/PasteboardHelpers.h"
#include "image/TRImage.h"
#include "settings/TRAdvancedSettingsItem.h"
#include "settings/TRSettingsManager.h"

#include <QEvent>
#include <QMimeData>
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
    if (watched == m_window) {
        switch (event->type()) {
        case QEvent::Show:
        case QEvent::Move:
        case QEvent::Resize:
            // After the window manager has framed the window.
            QTimer::singleShot(0, this, [this] { place(); });
            break;
        case QEvent::Hide:
            if (m_handle)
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
    if (!m_window || !m_window->isVisible())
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

void TRImageEditorDragOut::dragMeStartedDrag(TRImageEditorDragMe&)
{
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
    auto data = std::make_unique<QMimeData>();
    const std::shared_ptr<TRImage> image = m_editor.image();
    const TRImageEditorExportEnvironment& env = m_editor.exports();
    if (!image || !env.settings)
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
    // After the drag has returned: the editor closes.
    QTimer::singleShot(0, this, [this] { m_editor.hide(); });
    if (m_editor.exports().usage)
        m_editor.exports().usage->editorDragMe();
}

void TRImageEditorDragOut::dragMeCancelledDrag(TRImageEditorDragMe&)
{
    if (!m_editor.isVisible())
        m_editor.show();
}
