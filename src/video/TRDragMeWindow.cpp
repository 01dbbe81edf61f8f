#include "video/TRDragMeWindow.h"

#include "foundation/TRCaptureKeepOut.h"
#include "foundation/TRNotificationCenter.h"
#include "foundation/TRStrings.h"
#include "video/TRDragMeWindowImageGeneratorProtocol.h"
#include "video/TRDraggingButton.h"
#include "video/TRPromisedFileData.h"

#include <QApplication>
#include <QDir>
#include <QDrag>
#include <QMouseEvent>
#include <QPointer>
#include <QTemporaryDir>
#include <QTimer>

#include <functional>
#include <memory>

namespace {
const QString dragMeHideVideoWindow = QStringLiteral("hide video window");
const QString dragMeShowVideoViewer = QStringLiteral("Show video viewer window and center");
} // namespace

TRDragMeWindow::TRDragMeWindow(TRNotificationCenter* notifications, QString handedOutDir, QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus)
    , m_notifications(notifications)
    , m_handedOutDir(std::move(handedOutDir))
    , m_button(new TRDraggingButton(this))
{
    setObjectName(QStringLiteral("TRDragMeWindow"));
    setWindowTitle(QStringLiteral("Drag me"));
    TRCaptureKeepOut::mark(*this);
    setAttribute(Qt::WA_TranslucentBackground);
    setFixedSize(windowWidth, windowHeight);
    setCursor(Qt::OpenHandCursor);
    m_button->setGeometry(rect());
    m_button->setMargin(QPointF(32, -2));
    m_button->setAlternateTitle(QStringLiteral("btnEditor_move"));
    m_button->setTitle(TRStrings::text(QStringLiteral("recordingModuleStrings"), QStringLiteral("VRIDragMe")));
    // Presses reach the window.
    m_button->setAttribute(Qt::WA_TransparentForMouseEvents);
}

bool TRDragMeWindow::startsDrag(const QPoint& pressedAt, const QPoint& now)
{
    return (now - pressedAt).manhattanLength() > dragDistance;
}

void TRDragMeWindow::orderOut()
{
    hide();
    m_button->mouseExited();
}

void TRDragMeWindow::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    m_pointerAtMouseDown = event->globalPosition().toPoint();
    m_pressed = true;
    m_dragHandled = false;
}

void TRDragMeWindow::mouseMoveEvent(QMouseEvent* event)
{
    if (!m_pressed || m_dragHandled || !(event->buttons() & Qt::LeftButton))
        return;
    if (startsDrag(m_pointerAtMouseDown, event->globalPosition().toPoint()))
        dragOnEvent();
}

void TRDragMeWindow::dragOnEvent()
{
    m_pressed = false;
    if (!m_senderDelegate)
        return;
    // A folder of its own: the name is the viewer's title, which other drops may share.
    QDir().mkpath(m_handedOutDir);
    QTemporaryDir folder(m_handedOutDir + QStringLiteral("/movie-XXXXXX"));
    if (!folder.isValid())
        return;
    folder.setAutoRemove(false);
    const QString folderPath = folder.path();
    const QString path = folderPath + QLatin1Char('/') + m_senderDelegate->getMovieTitle();

    auto* data = new TRPromisedFileData(path);
    const QPointer<TRPromisedFileData> promised(data);
    struct Outcome {
        bool finished = false;
        bool written = false;
        // The drag ended: 0 still going, 1 dropped, 2 cancelled.
        int end = 0;
        std::function<void()> afterDrop;
    };
    auto outcome = std::make_shared<Outcome>();
    m_senderDelegate->saveVideoToPath(path, [promised, outcome, folderPath](bool written) {
        outcome->finished = true;
        outcome->written = written;
        if (promised)
            promised->finish(written);
        // A cancelled drag or a failed write leaves no file behind.
        if (outcome->end == 2 || !written)
            QDir(folderPath).removeRecursively();
        if (outcome->end == 1 && outcome->afterDrop)
            outcome->afterDrop();
    });

    auto* drag = new QDrag(this);
    const QImage frame = m_senderDelegate->getCurrentFrameImage();
    if (!frame.isNull()) {
        const QImage preview = frame.scaled(120, 80, Qt::KeepAspectRatio, Qt::SmoothTransformation);
        drag->setPixmap(QPixmap::fromImage(preview));
        drag->setHotSpot(QPoint(preview.width() / 2, preview.height() / 2));
    }
    drag->setMimeData(data);

    // The viewer shrinks once the pointer is over no window of the program.
    bool outside = false;
    QTimer watch;
    watch.setInterval(50);
    connect(&watch, &QTimer::timeout, this, [this, &outside] {
        if (outside || QApplication::topLevelAt(QCursor::pos()))
            return;
        outside = true;
        m_senderDelegate->minimize();
        orderOut();
    });
    watch.start();
    const Qt::DropAction done = drag->exec(Qt::CopyAction, Qt::CopyAction);
    watch.stop();
    m_dragHandled = true;

    const QPointer<TRDragMeWindow> self(this);
    const auto restore = [self, outside] {
        if (!self || !self->m_senderDelegate)
            return;
        if (outside) {
            self->m_senderDelegate->deminimize();
            if (self->m_notifications)
                self->m_notifications->post(dragMeShowVideoViewer);
        }
    };
    if (done == Qt::IgnoreAction) {
        outcome->end = 2;
        if (outcome->finished)
            QDir(folderPath).removeRecursively();
        restore();
        return;
    }
    // Dropped: the viewer closes once the file is there; a file that could not be written
    // brings it back instead (the user was told why).
    outcome->end = 1;
    outcome->afterDrop = [self, outcome, restore] {
        if (!self || !self->m_senderDelegate)
            return;
        if (!outcome->written) {
            restore();
            return;
        }
        if (self->m_notifications)
            self->m_notifications->post(dragMeHideVideoWindow);
        self->m_senderDelegate->deminimizeAndClose();
    };
    if (outcome->finished)
        outcome->afterDrop();
}
