#include "video/TRVideoSaver.h"

#include "foundation/StringHelpers.h"
#include "foundation/TRWorkThreads.h"
#include "video/TRVideoSaverPanel.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>

TRVideoSaver::TRVideoSaver(Environment environment)
    : m_env(std::move(environment))
{
}

TRVideoSaver::~TRVideoSaver()
{
    delete m_savePanel;
}

QStringList TRVideoSaver::extensionsForType(int format)
{
    if (format == 0)
        return {QStringLiteral("mp4")};
    if (format == 1)
        return {QStringLiteral("gif")};
    return {};
}

void TRVideoSaver::updateFilters(int format)
{
    if (!m_savePanel)
        return;
    const QString extension = extensionsForType(format).value(0);
    m_savePanel->setNameFilter(QStringLiteral("*.%1").arg(extension));
    m_savePanel->setDefaultSuffix(extension);
}

void TRVideoSaver::saveMovie(const VRIVideoDelivery::Request& request, const QString& name, QWidget* window,
                             VRIVideoDelivery& delivery, Completion completion)
{
    if (m_savePanel) {
        // One save at a time: the panel already open keeps the earlier request.
        m_savePanel->raise();
        if (completion)
            completion(std::nullopt);
        return;
    }
    m_request = request;
    m_delivery = &delivery;
    m_handler = std::move(completion);

    // The panel opens in the save folder, made when it is not there yet (else the panel would
    // open wherever the program was started).
    const QString folder = m_env.saveDir ? m_env.saveDir() : QString();
    if (!folder.isEmpty() && !QFileInfo::exists(folder))
        QDir().mkpath(folder);
    m_savePanel = new QFileDialog(window, QString(), folder);
    m_savePanel->setObjectName(QStringLiteral("videoSavePanel"));
    m_savePanel->setOption(QFileDialog::DontUseNativeDialog);
    m_savePanel->setAcceptMode(QFileDialog::AcceptSave);
    m_savePanel->setFileMode(QFileDialog::AnyFile);
    m_savePanel->setWindowModality(Qt::WindowModal);
    m_savePanel->selectFile(name);
    m_prefsView = new TRVideoSaverPanel(m_savePanel);
    m_prefsView->setObjectName(QStringLiteral("videoSaverPanel"));
    // The Qt dialog's grid takes the row under its own controls.
    if (auto* grid = qobject_cast<QGridLayout*>(m_savePanel->layout()))
        grid->addWidget(m_prefsView, grid->rowCount(), 0, 1, grid->columnCount());
    m_prefsView->setQuality(m_env.gifQuality ? m_env.gifQuality() : 100);
    m_prefsView->setFps(m_env.gifFPS ? m_env.gifFPS() : 10);
    m_prefsView->setFileFormat(request.format);
    updateFilters(request.format);
    connect(m_prefsView, &TRVideoSaverPanel::fileFormatChanged, this, &TRVideoSaver::fileFormatChanged);
    connect(m_prefsView, &TRVideoSaverPanel::qualityChanged, this, [this] {
        if (m_prefsView->fileFormat() == 1)
            requestEstimate();
    });
    connect(m_prefsView, &TRVideoSaverPanel::fpsChanged, this, [this] {
        if (m_prefsView->fileFormat() == 1)
            requestEstimate();
    });
    connect(m_savePanel, &QFileDialog::fileSelected, this, &TRVideoSaver::saveChosen);
    connect(m_savePanel, &QFileDialog::rejected, this, &TRVideoSaver::cancel);
    if (request.format == 1)
        requestEstimate();
    m_savePanel->open();
}

void TRVideoSaver::fileFormatChanged()
{
    const int format = m_prefsView->fileFormat();
    updateFilters(format);
    // The name follows the format.
    const QStringList chosen = m_savePanel->selectedFiles();
    if (!chosen.isEmpty()) {
        const QFileInfo file(chosen.first());
        m_savePanel->selectFile(file.completeBaseName() + QLatin1Char('.') + extensionsForType(format).value(0));
    }
    if (format == 1)
        requestEstimate();
    else
        m_estimateWanted = false;
}

void TRVideoSaver::requestEstimate()
{
    m_estimateWanted = true;
    calculateVolume();
}

void TRVideoSaver::calculateVolume()
{
    if (!m_estimateWanted || m_computing || !m_prefsView)
        return;
    m_estimateWanted = false;
    m_computing = true;
    m_prefsView->setResolution(m_videoSize);
    const QPointer<TRVideoSaver> self(this);
    const auto estimate = m_env.estimate;
    const VRIVideoDelivery::Request request = m_request;
    const int quality = m_prefsView->quality();
    const int fps = m_prefsView->fps();
    // A short run of the GIF is encoded: a worker does it, the panel stays live.
    TRWorkThreads::start([self, estimate, request, quality, fps] {
        const auto bytes = estimate ? estimate(request.moviePath, request.start, request.end, quality, fps)
                                    : std::optional<std::uint64_t>();
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [self, bytes] {
                if (!self)
                    return;
                self->m_computing = false;
                if (self->m_prefsView)
                    self->m_prefsView->setFileVolume(TRString::prettyVolume(bytes.value_or(0)));
                // A change that came meanwhile gets its own estimate.
                self->calculateVolume();
            },
            Qt::QueuedConnection);
    });
}

void TRVideoSaver::saveChosen(const QString& chosen)
{
    const int format = m_prefsView->fileFormat();
    const int quality = m_prefsView->quality();
    const int fps = m_prefsView->fps();
    QString path = chosen;
    const QString extension = extensionsForType(format).value(0);
    if (QFileInfo(path).suffix().compare(extension, Qt::CaseInsensitive) != 0)
        path += QLatin1Char('.') + extension;
    m_savePanel->deleteLater();
    m_estimateWanted = false;
    VRIVideoDelivery::Request request = m_request;
    request.format = format;
    Completion handler = std::exchange(m_handler, {});
    const QPointer<TRVideoSaver> self(this);
    m_delivery->saveToPath(request, path, quality, fps, [self, handler](const std::optional<QString>& written) {
        if (written && self && self->m_env.movieSaved)
            self->m_env.movieSaved(*written);
        if (handler)
            handler(written);
    });
}

void TRVideoSaver::cancel()
{
    m_savePanel->deleteLater();
    m_estimateWanted = false;
    if (Completion handler = std::exchange(m_handler, {}))
        handler(std::nullopt);
}
