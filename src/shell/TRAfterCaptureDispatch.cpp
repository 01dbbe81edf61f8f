#include "shell/TRAfterCaptureDispatch.h"

#include "capture/TRCursorManager.h"
#include "foundation/StringHelpers.h"
#include "foundation/TRAnalytics.h"
#include "foundation/TRError.h"
#include "foundation/TRLogManager.h"
#include "foundation/TRScheduler.h"
#include "foundation/TRStrings.h"
#include "image/PasteboardHelpers.h"
#include "image/TRFileManager.h"
#include "image/TRFilenameTemplate.h"
#include "image/TRImage.h"
#include "image/TRImageEditorLink.h"
#include "image/TRImageSaverLink.h"
#include "image/TRImageUploadLink.h"
#include "platform/TRDesktopApps.h"
#include "settings/TRSettingsManager.h"
#include "shell/TRTagTooltipWindow.h"

#include <QClipboard>
#include <QFileInfo>
#include <QMimeData>

TRAfterCaptureDispatch::TRAfterCaptureDispatch(Environment environment)
    : m_env(std::move(environment))
{
}

QString TRAfterCaptureDispatch::sanitizedTitle(const TRImage& image)
{
    return TRString::filenameSanitize(image.title().value_or(QString()));
}

QString TRAfterCaptureDispatch::editorTitle(const TRImage& image)
{
    QString title = image.title().value_or(QString());
    if (title.startsWith(QLatin1Char('.')))
        title = QStringLiteral("dot") + title.mid(1);
    return TRString::filenameSanitize(title);
}

bool TRAfterCaptureDispatch::insertImage(const TRImage& image)
{
    if (!m_env.clipboard)
        return false;
    TRPasteboard::insertImage(*m_env.clipboard, image,
                              TRPasteboard::Environment{&m_env.files, m_env.settings.advanced()});
    // The copy flags may ask for nothing, and a file the copy needs may not have been written.
    const QMimeData* data = m_env.clipboard->mimeData();
    return data && !data->formats().isEmpty();
}

std::optional<QString> TRAfterCaptureDispatch::alwaysSave(const TRImage& image, const QString& name)
{
    if (!m_env.settings.advanced()->alwaysSave())
        return std::nullopt;
    return save(image, name);
}

std::optional<QString> TRAfterCaptureDispatch::save(const TRImage& image, const QString& name)
{
    // The file manager logs why; the user hears it too, and where the image still is. The
    // action goes on without the file.
    TRError failure;
    std::optional<QString> path
        = m_env.files.saveImage(image, name, m_env.settings.advanced()->imageFileFormat(), &failure);
    if (!path && m_env.showTextMessage) {
        QString cause = failure.description;
        while (cause.endsWith(QLatin1Char('.')))
            cause.chop(1);
        const bool russian = TRStrings::getSystemLanguage() == 1;
        QString text = russian ? QStringLiteral("Снимок не сохранён: %1.").arg(cause) : cause + QLatin1Char('.');
        if (m_onClipboard)
            text += russian ? QStringLiteral(" Он остаётся в буфере обмена.")
                            : QStringLiteral(" The capture is still on the clipboard.");
        m_env.showTextMessage(text);
    }
    return path;
}

void TRAfterCaptureDispatch::imageAction(const std::shared_ptr<TRImage>& image)
{
    imageAction(image, m_env.settings.afterShot());
}

void TRAfterCaptureDispatch::imageAction(const std::shared_ptr<TRImage>& image, int action)
{
    if (!image) {
        m_env.log.addActivity(QStringLiteral("No image to act on"), TR_LOG_ORIGIN);
        return;
    }
    if (m_pending >= maxPendingCaptures) {
        refuseCapture();
        return;
    }
    const quint32 active = m_env.activeWindow ? m_env.activeWindow() : 0;
    m_onClipboard = insertImage(*image);
    switch (action) {
    case 1:
        ++m_pending;
        m_env.scheduler.singleShot(std::chrono::milliseconds(0), [this, image, active] {
            saveStep(image, active);
            finishPending();
        });
        return;
    case 2:
        // Kept with the capture: an upload that cannot go keeps the capture, not a second copy.
        image->setSavedCopy(alwaysSave(*image, sanitizedTitle(*image)));
        ++m_pending;
        m_env.scheduler.singleShot(std::chrono::milliseconds(200), [this, image] {
            uploadAfterDelay(image);
            finishPending();
        });
        return;
    case 3:
        alwaysSave(*image, sanitizedTitle(*image));
        openInExternalEditor(image);
        return;
    case 4:
        // Only copied: the editor keeps what it shows, drawings and all (and none is made for it).
        ++m_pending;
        m_env.scheduler.singleShot(std::chrono::milliseconds(0), [this, image] {
            copyImageInMainThread(image);
            finishPending();
        });
        return;
    case 5:
    case 6:
        alwaysSave(*image, sanitizedTitle(*image));
        return;
    default:
        alwaysSave(*image, editorTitle(*image));
        if (!m_env.editor) {
            // The capture is not lost: the user is told where it is.
            noEditor(m_onClipboard ? (
                         TRStrings::getSystemLanguage() == 1
                             ? QStringLiteral("Редактора изображений в этой версии нет: снимок в буфере обмена.")
                             : QStringLiteral(
                                 "The image editor is not available in this version: the capture is on the clipboard."))
                                   : QString());
            return;
        }
        openImageInEditor(image);
        return;
    }
}

std::optional<QString> TRAfterCaptureDispatch::keepImage(const TRImage& image)
{
    if (m_env.clipboard) {
        auto data = std::make_unique<QMimeData>();
        data->setImageData(image.bitmap());
        m_env.clipboard->setMimeData(data.release());
    }
    m_onClipboard = m_env.clipboard != nullptr;
    if (image.savedCopy() && QFileInfo::exists(*image.savedCopy()))
        return image.savedCopy();
    return save(image, sanitizedTitle(image));
}

void TRAfterCaptureDispatch::refuseCapture()
{
    m_env.log.addActivity(QStringLiteral("Capture refused: %1 captures are still waiting").arg(m_pending),
                          TR_LOG_ORIGIN);
    // Told once per burst: a held-down hot key would otherwise bring a notification per press.
    if (m_refusalShown || !m_env.showTextMessage)
        return;
    m_refusalShown = true;
    m_env.showTextMessage(
        TRStrings::getSystemLanguage() == 1
            ? QStringLiteral("Слишком много снимков сразу: ожидающие снимки доделываются, остальные не сохранены.")
            : QStringLiteral("Too many captures at once: the waiting ones are finished first, the others were not "
                             "kept."));
}

void TRAfterCaptureDispatch::finishPending()
{
    if (--m_pending == 0)
        m_refusalShown = false;
}

void TRAfterCaptureDispatch::saveStep(const std::shared_ptr<TRImage>& image, quint32 activeWindow)
{
    // The selection may have hidden the pointer.
    if (m_env.cursor)
        m_env.cursor->showCursor();
    const QString name = sanitizedTitle(*image);
    if (!m_env.settings.advanced()->alwaysSave()) {
        if (m_env.saver)
            m_env.saver->saveImage(image, name, [](const QString&) {});
        else
            m_env.log.addError(QStringLiteral("Save panel"), QStringLiteral("No image saver to ask"), std::nullopt,
                               TR_LOG_ORIGIN);
        return;
    }
    const std::optional<QString> path = save(*image, name);
    if (!path)
        return;
    // Source 0: the after-capture save.
    constexpr int source = 0;
    if (m_env.tooltip && m_env.settings.appearance()->showStartupTooltip())
        m_env.tooltip->showSaved(QStringLiteral("Image saved"), *path, m_env.revealFile, m_env.usage, source);
    // Recorded whether or not the tooltip was shown.
    if (m_env.usage)
        m_env.usage->tagTooltipShowWithSource(source);
    if (activeWindow && m_env.activateWindow)
        m_env.activateWindow(activeWindow);
}

void TRAfterCaptureDispatch::openInExternalEditor(const std::shared_ptr<TRImage>& image)
{
    // The window's title names the file, so it is made safe first. The editor may hold the file
    // long after this run: it goes where start-up cleaning does not reach.
    const std::optional<QString> path = m_env.files.saveSystemTmpImage(*image, sanitizedTitle(*image));
    if (!path)
        return;
    QString application = m_env.settings.externalEditorBundleName();
    // A setting from another system (an application bundle) names nothing here.
    if (!application.isEmpty() && !application.endsWith(QLatin1String(".desktop")))
        application = TRDesktopApps::defaultImageEditor();
    QString error;
    if (!m_env.openWithApplication || !m_env.openWithApplication(application, *path, &error))
        m_env.log.addError(QStringLiteral("External editor"), error, std::nullopt, TR_LOG_ORIGIN);
}

void TRAfterCaptureDispatch::uploadAfterDelay(const std::shared_ptr<TRImage>& image)
{
    if (m_env.uploader)
        m_env.uploader->uploadImageAfterCapture(image);
    else
        m_env.log.addError(QStringLiteral("Upload"), QStringLiteral("No upload pipeline to hand the capture to"),
                           std::nullopt, TR_LOG_ORIGIN);
}

void TRAfterCaptureDispatch::copyImageInMainThread(const std::shared_ptr<TRImage>& image)
{
    insertImage(*image);
    if (m_env.showTextMessage)
        m_env.showTextMessage(TRStrings::getSystemLanguage() == 1 ? QStringLiteral("Скриншот скопирован в буфер обмена")
                                                                  : QStringLiteral("Screenshot added to clipboard"));
}

void TRAfterCaptureDispatch::openImageInEditor(const std::shared_ptr<TRImage>& image)
{
    TRImageEditorLink* editor = m_env.editor;
    if (!editor)
        return noEditor(QString());
    editor->setImage(image);
    editor->show();
}

void TRAfterCaptureDispatch::noEditor(const QString& message)
{
    m_env.log.addError(QStringLiteral("Editor"), QStringLiteral("No editor to open the image in"), std::nullopt,
                       TR_LOG_ORIGIN);
    if (!m_env.showTextMessage)
        return;
    if (!message.isEmpty())
        m_env.showTextMessage(message);
    else
        m_env.showTextMessage(TRStrings::getSystemLanguage() == 1
                                  ? QStringLiteral("Редактора изображений в этой версии нет.")
                                  : QStringLiteral("The image editor is not available in this version."));
}

bool TRAfterCaptureDispatch::openFile(const QString& path)
{
    auto image
        = TRImage::initWithContentsOfFile(path, m_env.settings.advanced()->applyTemplateToOpenedFiles(), &m_env.titles);
    if (image)
        openImageWhenReady(image);
    return true;
}

void TRAfterCaptureDispatch::openImageWhenReady(const std::shared_ptr<TRImage>& image)
{
    if (m_appInitialized) {
        openImageInEditor(image);
        m_queuedImage.reset();
        m_queuedAction.reset();
    } else {
        m_queuedImage = image;
        m_queuedAction.reset();
    }
}

void TRAfterCaptureDispatch::imageActionWhenReady(const std::shared_ptr<TRImage>& image, int action)
{
    if (m_appInitialized) {
        m_queuedImage.reset();
        m_queuedAction.reset();
        imageAction(image, action);
    } else {
        m_queuedImage = image;
        m_queuedAction = action;
    }
}

void TRAfterCaptureDispatch::runQueuedImage()
{
    const std::optional<int> action = std::exchange(m_queuedAction, std::nullopt);
    const std::shared_ptr<TRImage> image = takeQueuedImage();
    if (!image)
        return;
    if (action)
        imageAction(image, *action);
    else
        openImageInEditor(image);
}

std::shared_ptr<TRImage> TRAfterCaptureDispatch::takeQueuedImage()
{
    m_queuedAction.reset();
    return std::exchange(m_queuedImage, nullptr);
}
