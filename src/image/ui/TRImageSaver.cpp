#include "image/ui/TRImageSaver.h"

#include "image/ui/TRImageSaverPanel.h"
#include "foundation/StringHelpers.h"
#include "foundation/TRAnalytics.h"
#include "foundation/TRStrings.h"
#include "foundation/TRUserAlerts.h"
#include "image/TRFileManager.h"
#include "image/TRImage.h"
#include "settings/TRAdvancedSettingsItem.h"
#include "settings/TRAppearanceSettingItem.h"
#include "settings/TRSettingsManager.h"

#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QWindow>

namespace {

constexpr int longestProposedName = 240;
// A change of the choices is measured at once, then at most once in this time.
constexpr int volumePauseMs = 100;

} // namespace

TRImageSaver::TRImageSaver(Environment environment)
    : m_env(std::move(environment))
    , m_panel(nullptr)
{
    QFileDialog& dialog = savePanel();
    // The choices go under the dialog's own controls, which a desktop's dialog has no room for.
    dialog.setOption(QFileDialog::DontUseNativeDialog, true);
    m_panel = new TRImageSaverPanel(m_env.maxPixelRatio ? m_env.maxPixelRatio() : 1.0, &dialog);
    if (auto* grid = qobject_cast<QGridLayout*>(dialog.layout()))
        grid->addWidget(m_panel, grid->rowCount(), 0, 1, grid->columnCount());
    connect(m_panel, &TRImageSaverPanel::fileFormatChanged, this, &TRImageSaver::formatChanged);
    connect(m_panel, &TRImageSaverPanel::jpegQualityChanged, this, &TRImageSaver::markVolume);
    connect(m_panel, &TRImageSaverPanel::shrinkRetinaChanged, this, &TRImageSaver::markVolume);
    connect(&dialog, &QDialog::finished, this, &TRImageSaver::finished);
    m_volumePause.setSingleShot(true);
    m_volumePause.setInterval(volumePauseMs);
    connect(&m_volumePause, &QTimer::timeout, this, [this] {
        if (m_volumeDirty)
            calculateVolume();
    });
}

TRImageSaver::~TRImageSaver() = default;

void TRImageSaver::saveImage(const std::shared_ptr<TRImage>& image, const QString& name, Completion completion)
{
    saveImage(image, name, m_env.settings.advanced()->imageFileFormat(), nullptr, std::move(completion));
}

void TRImageSaver::saveImage(const std::shared_ptr<TRImage>& image, const QString& name, int format, QWidget* window,
                             Completion completion)
{
    QFileDialog& dialog = savePanel();
    // A save started while another runs (or waits for its panel to open again after a failed
    // write) takes its place; the earlier one ends as cancelled.
    if (dialog.isVisible() || m_handler) {
        Completion earlier = std::move(m_handler);
        m_handler = {};
        m_image.reset();
        if (dialog.isVisible())
            dialog.reject();
        if (earlier)
            earlier(QString());
    }
    m_image = image;
    m_handler = std::move(completion);
    if (!image) {
        Completion handler = std::move(m_handler);
        m_handler = {};
        if (handler)
            handler(QString());
        return;
    }
    preparePanel(name, format);
    // Kept above the window without being its child: the dialog is the saver's and outlives it.
    dialog.setWindowModality(Qt::ApplicationModal);
    dialog.winId();
    if (window && window->windowHandle() && dialog.windowHandle())
        dialog.windowHandle()->setTransientParent(window->windowHandle());
    dialog.open();
}

QString TRImageSaver::proposedName(const QString& name)
{
    const QString cut
        = name.size() < longestProposedName ? name : name.left(longestProposedName) + QStringLiteral("...");
    // A title may hold "/" or control characters: it is proposed as one file name in the folder.
    return TRFileManager::safeFileName(cut);
}

QString TRImageSaver::volumeText(std::uint64_t bytes, int format)
{
    return TRString::prettyVolume(bytes) + (format == 0 ? QStringLiteral(" (JPG)") : QStringLiteral(" (PNG)"));
}

void TRImageSaver::preparePanel(const QString& name, int format)
{
    QFileDialog& dialog = savePanel();
    const std::shared_ptr<TRAdvancedSettingsItem> advanced = m_env.settings.advanced();
    dialog.setDirectory(panelFolder());
    setAllowedFormat(format);
    dialog.selectFile(proposedName(name));
    m_panel->setFileFormat(format);
    m_panel->setJpegQuality(advanced->jpegQuality());
    m_panel->setShrinkRetina(advanced->shrinkRetina());
    m_volumeDirty = true;
    m_volumePause.stop();
    calculateVolume();
}

QString TRImageSaver::panelFolder() const
{
    const QString chosen = m_env.settings.saveDir();
    if (QDir::isAbsolutePath(chosen) && QFileInfo(chosen).isDir())
        return chosen;
    // Made when it is not there yet: the dialog would otherwise open wherever the program was started.
    const QString folder = m_env.settings.defaultSaveDir();
    QDir().mkpath(folder);
    return QFileInfo(folder).isDir() ? folder : QDir::homePath();
}

void TRImageSaver::setAllowedFormat(int format)
{
    QFileDialog& dialog = savePanel();
    const QStringList extensions = TRAdvancedSettingsItem::imageFileExtensionsForType(format);
    if (extensions.isEmpty()) {
        // "Auto" has no extension of its own until its size is known.
        dialog.setNameFilter(QString());
        dialog.setDefaultSuffix(QString());
        return;
    }
    QStringList patterns;
    for (const QString& extension : extensions)
        if (!patterns.contains(QStringLiteral("*.") + extension.toLower()))
            patterns << QStringLiteral("*.") + extension.toLower();
    dialog.setNameFilter(QStringLiteral("%1 (%2)").arg(format == 0 ? QStringLiteral("JPEG") : QStringLiteral("PNG"),
                                                       patterns.join(QLatin1Char(' '))));
    dialog.setDefaultSuffix(extensions.first());
}

void TRImageSaver::formatChanged()
{
    setAllowedFormat(m_panel->fileFormat());
    markVolume();
}

void TRImageSaver::markVolume()
{
    m_volumeDirty = true;
    if (!m_volumePause.isActive())
        calculateVolume();
}

void TRImageSaver::calculateVolume()
{
    m_volumeDirty = false;
    if (m_image) {
        const TRImageData encoded = m_env.files.dataFromImage(
            *m_image, m_panel->fileFormat(), static_cast<unsigned>(m_panel->jpegQuality()), m_panel->shrinkRetina());
        if (encoded.data) {
            m_panel->setFileVolume(volumeText(static_cast<std::uint64_t>(encoded.data->size()), encoded.format));
            // "Auto" ends in the extension of the smaller encoding.
            setAllowedFormat(encoded.format);
        } else {
            m_panel->setFileVolume(QString());
        }
    }
    m_volumePause.start();
}

void TRImageSaver::finished(int result)
{
    QFileDialog& dialog = savePanel();
    m_volumePause.stop();
    if (!m_handler && !m_image)
        return;
    const QStringList chosen = dialog.selectedFiles();
    if (result != QDialog::Accepted || !m_image || chosen.isEmpty()) {
        m_image.reset();
        if (Completion handler = std::exchange(m_handler, {}))
            handler(QString());
        return;
    }
    QString path = chosen.first();
    const int format = m_panel->fileFormat();
    const auto quality = static_cast<unsigned>(m_panel->jpegQuality());
    const bool shrink = m_panel->shrinkRetina();
    // The name typed may end in another format's extension: the file is named by what it holds.
    const TRImageData encoded = m_env.files.dataFromImage(*m_image, format, quality, shrink);
    const QStringList extensions = TRAdvancedSettingsItem::imageFileExtensionsForType(encoded.format);
    if (!extensions.isEmpty() && !extensions.contains(QFileInfo(path).suffix()))
        path += QLatin1Char('.') + extensions.first();
    TRError error;
    const std::optional<QString> saved
        = m_env.files.saveImageAtPath(*m_image, path, encoded.format, quality, shrink, &error);
    if (!saved) {
        // The image and the completion stay with the panel, which opens again.
        saveFailed(path, error.description);
        return;
    }
    // Only a folder that took the file is remembered for the next panel.
    m_env.settings.setSaveDir(QFileInfo(*saved).absolutePath());
    m_env.settings.flushSettings();
    if (m_env.settings.appearance()->showStartupTooltip() && m_env.imageSaved)
        m_env.imageSaved(*saved);
    if (m_env.usage)
        m_env.usage->tagTooltipShowWithSource(1);
    m_image.reset();
    if (Completion handler = std::exchange(m_handler, {}))
        handler(*saved);
}

void TRImageSaver::saveFailed(const QString& path, const QString& why)
{
    const bool russian = TRStrings::getSystemLanguage() == 1;
    QString cause = why.isEmpty() ? (russian ? QStringLiteral("файл не записан") : QStringLiteral("it could not be written"))
                                  : why;
    while (cause.endsWith(QLatin1Char('.')))
        cause.chop(1);
    if (m_env.alerts)
        m_env.alerts->showProblem(
            russian ? QStringLiteral("Изображение не сохранено") : QStringLiteral("Image not saved"),
            russian ? QStringLiteral("Не удалось сохранить %1: %2. Выберите другую папку или имя.").arg(path, cause)
                    : QStringLiteral("%1 could not be saved: %2. Choose another folder or name.").arg(path, cause),
            QString());
    // Opened again once the dialog has finished closing, with what the user chose.
    const QFileInfo file(path);
    const int format = m_panel->fileFormat();
    const std::uint64_t quality = m_panel->jpegQuality();
    const bool shrink = m_panel->shrinkRetina();
    QMetaObject::invokeMethod(
        this,
        [this, folder = file.absolutePath(), name = file.fileName(), format, quality, shrink] {
            QFileDialog& dialog = savePanel();
            if (!m_image || dialog.isVisible())
                return;
            dialog.setDirectory(QFileInfo(folder).isDir() ? folder : panelFolder());
            m_panel->setFileFormat(format);
            setAllowedFormat(format);
            m_panel->setJpegQuality(quality);
            m_panel->setShrinkRetina(shrink);
            dialog.selectFile(name);
            m_volumeDirty = true;
            calculateVolume();
            dialog.open();
        },
        Qt::QueuedConnection);
}
