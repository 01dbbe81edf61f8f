#include "recorder/webcam/webcamMain.h"

#include "recorder/webcam/TRBusySpinner.h"
#include "recorder/webcam/TRWebcamPreview.h"
#include "recorder/webcam/TRWebcamUIWindow.h"

#include <QCloseEvent>

webcamMain::webcamMain()
    : TRCustomTopbarWindow(QRect(200, 200, 900, 506), Closable | Miniaturizable)
    , m_preview(new TRWebcamPreview)
    , m_spinner(new TRBusySpinner(m_preview))
{
    setObjectName(QStringLiteral("webcamMain"));
    setWindowTitle(QStringLiteral("Webcamera"));
    setTitleBarHeight(20);
    setContentView(m_preview);
    m_spinner->setGeometry(434, 247, 32, 32);
    m_spinner->start();
    connect(m_preview, &TRWebcamPreview::firstPicture, this, [this] {
        if (m_spinner)
            m_spinner->hide();
    });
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

void webcamMain::showProblem(const QString& reason)
{
    if (m_spinner)
        m_spinner->hide();
    m_preview->setMessage(reason);
}

void webcamMain::closeEvent(QCloseEvent* event)
{
    // Hidden, not deleted: the controller lets it go once it has torn the webcam down.
    event->accept();
    if (m_spinner) {
        m_spinner->stop();
        delete m_spinner;
        m_spinner = nullptr;
    }
    emit trWindowClose();
}

void webcamMain::resizeEvent(QResizeEvent* event)
{
    TRCustomTopbarWindow::resizeEvent(event);
    if (m_controls)
        m_controls->setGeometry(m_preview->rect());
}
