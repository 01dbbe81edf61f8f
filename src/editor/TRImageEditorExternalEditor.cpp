#include "editor/TRImageEditorExternalEditor.h"

#include "editor/TRImageEditor.h"
#include "foundation/TRAnalytics.h"
#include "foundation/TRLogManager.h"
#include "image/TRFileManager.h"
#include "image/TRImage.h"
#include "platform/TRDesktopApps.h"
#include "settings/TRAdvancedSettingsItem.h"
#include "settings/TRSettingsManager.h"

#include <QFileInfo>

TRImageEditorExternalEditor::TRImageEditorExternalEditor(TRImageEditor& editor)
    : m_editor(editor)
{
}

void TRImageEditorExternalEditor::toolbarExternalEditor()
{
    const TRImageEditorExportEnvironment& env = m_editor.exports();
    if (!env.settings || !env.files)
        return;
    const std::shared_ptr<TRImage> image = m_editor.image();
    if (!image)
        return;
    const std::shared_ptr<TRAdvancedSettingsItem> advanced = env.settings->advanced();
    const auto tell = [&env](const QString& reason) {
        if (env.log)
            env.log->addError(QStringLiteral("External editor"), reason, std::nullopt, TR_LOG_ORIGIN);
        if (env.showMessage)
            env.showMessage(QStringLiteral("External editor"), reason, QUrl());
    };
    std::optional<QString> path;
    if (advanced->alwaysSave()) {
        path = m_editor._saveImageByDefault(image);
    } else {
        // Encoded only to learn which format "the smaller of both" comes out in.
        const TRImageData encoded
            = env.files->dataFromImage(*image, advanced->imageFileFormat(),
                                       static_cast<unsigned>(advanced->jpegQuality()), advanced->shrinkRetina());
        TRError error;
        // The title may hold "/" or start with a dot: the file manager makes it a safe name, in a
        // private folder of its own, so that two files of one title never meet.
        path = env.files->saveSystemTmpImage(*image, image->title().value_or(QString()),
                                             encoded.data ? encoded.format : advanced->imageFileFormat(), &error);
        if (!path)
            return tell(QStringLiteral("The image could not be written: %1").arg(error.description));
    }
    if (!path)
        return;
    QString application = env.settings->externalEditorBundleName();
    // A setting from another system (an application bundle) names nothing here.
    if (!application.isEmpty() && !application.endsWith(QLatin1String(".desktop")))
        application = TRDesktopApps::defaultImageEditor();
    if (env.usage && !application.isEmpty())
        env.usage->editorOpenExternalAppWithName(QFileInfo(application).completeBaseName());
    QString error;
    if (!env.openWithApplication || !env.openWithApplication(application, *path, &error))
        return tell(error.isEmpty() ? QStringLiteral("No external editor to open the image with") : error);
    m_editor.hide();
}
