#include "recorder/webcam/webcamMain.h"

#include "recorder/webcam/TRWebcamPreview.h"
#include "recorder/webcam/TRWebcamUIWindow.h"

#include <QCloseEvent>

webcamMain::webcamMain()
    : TRCustomTopbarWindow(QRect(200, 200, 900, 506), Closable | Miniaturizable)
    , m_preview(new TRWebcamPreview)
{
    setObjectName(QStringLiteral("webcamMain"));
    setWindowTitle(QStringLiteral("Webcamera"));
    setTitleBarHeight(20);
    setContentView(m_preview);
}

void webcamMain::setControls(TRWebcamUIWindow* controls)
{
    m_controls = controls;
    m_controls->setParent(m_preview);
    m_controls->setGeometry(m_preview->rect());
    m_controls->show();
}

void webcamMain::showWindow()
{
    show();
    raise();
    activateWindow();
}

void webcamMain::closeEvent(QCloseEvent* event)
{
    // Hidden, not deleted: the controller lets it go once it has torn the webcam down.
    event->accept();
    emit trWindowClose();
}

void webcamMain::resizeEvent(QResizeEvent* event)
{
    TRCustomTopbarWindow::resizeEvent(event);
    if (m_controls)
        m_controls->setGeometry(m_preview->rect());
}
