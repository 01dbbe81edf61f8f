#include "editor/TRImageEditorUploading.h"

#include "editor/TRImageEditor.h"
#include "foundation/TRAnalytics.h"
#include "foundation/TRStrings.h"
#include "image/PasteboardHelpers.h"
#include "image/TRImage.h"
#include "settings/TRAdvancedSettingsItem.h"
#include "settings/TRGeneralSettingItem.h"
#include "settings/TRSettingsManager.h"
#include "settings/TRSettingsWindowLink.h"
#include "upload/TRUploadNotices.h"
#include "upload/TRUploadObject.h"
#include "upload/UploaderProxy.h"

TRImageEditorUploading::TRImageEditorUploading(TRImageEditor& editor)
    : m_editor(editor)
{
}

std::shared_ptr<TRUploadObject> TRImageEditorUploading::uploadObject()
{
    return uploadObject(m_editor.image());
}

std::shared_ptr<TRUploadObject> TRImageEditorUploading::uploadObject(const std::shared_ptr<TRImage>& image)
{
    const TRImageEditorExportEnvironment& env = m_editor.exports();
    if (!image)
        return nullptr;
    image->setImageEdited(true);
    const int fileType = m_editor.imageFileFormat();
    if (env.settings && env.settings->afterUploadCopyLink() == TRGeneralSettingItem::CopyImage && env.clipboard)
        TRPasteboard::forceInsertImage(*env.clipboard, *image, fileType);
    return TRUploadObject::initWithImage(image, fileType, TRUploadObject::Environment::shared());
}

void TRImageEditorUploading::toolbarUpload()
{
    const TRImageEditorExportEnvironment& env = m_editor.exports();
    if (!env.settings)
        return;
    if (env.usage)
        env.usage->editorUploadWithSource(UploadButton);
    _upload(int(env.settings->defaultUploadService()));
}

void TRImageEditorUploading::toolbarUploadToService(int service)
{
    if (m_editor.exports().usage)
        m_editor.exports().usage->editorUploadWithSource(ExportMenu);
    m_editor.hideShareWindow();
    _upload(service);
}

bool TRImageEditorUploading::savesFirst() const
{
    if (!m_editor.exports().settings->advanced()->alwaysSave())
        return false;
    return m_editor.toolbarCanUndo() || m_editor.title() != m_editor.initialEditorTitle();
}

void TRImageEditorUploading::_upload(int service)
{
    const TRImageEditorExportEnvironment& env = m_editor.exports();
    if (!env.settings || !env.uploads)
        return;
    // Made once for the save and the upload: an image the engine could not make stops both, told once.
    std::shared_ptr<TRImage> image;
    if (savesFirst()) {
        image = m_editor.image();
        if (!image)
            return;
        m_editor._saveImageByDefault(image);
    }
    if (service < 0 || !env.settings->isServiceConfigured(unsigned(service))) {
        if (TRUploadNotices* notices = env.notices ? env.notices() : nullptr)
            notices->showTextMessage(TRStrings::getSystemLanguage() == 1
                                         ? QStringLiteral("Вы не авторизованы. Пожалуйста, войдите")
                                         : QStringLiteral("You are not authorized. Please enter"));
        if (TRSettingsWindowLink* preferences = env.preferences ? env.preferences() : nullptr)
            preferences->showAtAccounts();
        return;
    }
    if (!image)
        image = m_editor.image();
    if (!image)
        return;
    const std::shared_ptr<TRUploadObject> object = uploadObject(image);
    if (!object)
        return itemRefused();
    object->setFromImageEditor(true);
    object->setService(service);
    if (!env.uploads->uploadObject(object, service))
        return itemRefused();
    closeAfterUpload();
}

void TRImageEditorUploading::closeAfterUpload()
{
    // Only once the pipeline has taken the item: a refused one leaves the editor as it was,
    // rather than hiding it and bringing it back.
    if (m_editor.exports().settings->closeAfterUpload())
        m_editor.hide();
}

void TRImageEditorUploading::toolbarUploadToTavrilenFolder(const QString& folder)
{
    const TRImageEditorExportEnvironment& env = m_editor.exports();
    if (!env.settings || !env.uploads)
        return;
    if (env.usage)
        env.usage->editorUploadWithSource(TavrilenFolder);
    m_editor.hideShareWindow();
    const std::shared_ptr<TRImage> image = m_editor.image();
    if (!image)
        return;
    if (env.settings->advanced()->alwaysSave())
        m_editor._saveImageByDefault(image);
    const std::shared_ptr<TRUploadObject> object = uploadObject(image);
    // A refused item leaves the editor open, as on the other roads.
    if (!object || !env.uploads->uploadObjectToTavrilenFolder(object, folder))
        return itemRefused();
    closeAfterUpload();
}

void TRImageEditorUploading::itemRefused()
{
    // The pipeline has told the user why; the image is still in the editor, which stays in front.
    if (!m_editor.isVisible())
        m_editor.show();
}
