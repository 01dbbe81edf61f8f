#include "editor/TRImageEditorSaving.h"

#include "editor/TRImageEditor.h"
#include "editor/TRImageEditorWindow.h"
#include "image/ui/TRImageSaver.h"
#include "foundation/TRAnalytics.h"
#include "foundation/TRLogManager.h"
#include "image/TRFileManager.h"
#include "image/TRImage.h"
#include "settings/TRAdvancedSettingsItem.h"
#include "settings/TRSettingsManager.h"

#include <QFileInfo>

namespace {

constexpr int longestName = 240;
constexpr int longestWordName = 50;

} // namespace

TRImageEditorSaving::TRImageEditorSaving(TRImageEditor& editor)
    : m_editor(editor)
{
}

QString TRImageEditorSaving::saveName(const QString& title)
{
    QString name = title.size() > longestName ? title.left(longestName) : title;
    const qsizetype space = name.indexOf(QLatin1Char(' '));
    if ((space < 0 || space > longestWordName) && name.size() > longestWordName)
        name = name.left(longestWordName);
    return name;
}

void TRImageEditorSaving::toolbarSave()
{
    const TRImageEditorExportEnvironment& env = m_editor.exports();
    if (!m_editor.isVisible() || !env.settings)
        return;
    const std::shared_ptr<TRImage> image = m_editor.image();
    if (!image)
        return;
    if (env.settings->advanced()->alwaysSave()) {
        completeSave(_saveImageByDefault(image));
        if (env.usage)
            env.usage->editorSave(false);
        return;
    }
    TRImageSaver* saver = env.saver ? env.saver() : nullptr;
    if (!saver)
        return;
    TRImageEditor* editor = &m_editor;
    TRAnalytics* usage = env.usage;
    saver->saveImage(image, saveName(image->title().value_or(QString())), m_editor.imageFileFormat(),
                     &m_editor.window(), [editor, usage](const QString& path) {
                         if (path.isEmpty())
                             return;
                         editor->hide();
                         if (usage)
                             usage->editorSave(true);
                     });
}

std::optional<QString> TRImageEditorSaving::_saveImageByDefault(const std::shared_ptr<TRImage>& image)
{
    const TRImageEditorExportEnvironment& env = m_editor.exports();
    if (!image || !env.settings || !env.files)
        return std::nullopt;
    const std::shared_ptr<TRAdvancedSettingsItem> advanced = env.settings->advanced();
    const int fileType = m_editor.imageFileFormat();
    // Encoded only to learn which format "the smaller of both" comes out in.
    const TRImageData encoded = env.files->dataFromImage(
        *image, fileType, static_cast<unsigned>(advanced->jpegQuality()), advanced->shrinkRetina());
    const int format = encoded.data ? encoded.format : fileType;
    QString name = image->title().value_or(QString());
    // A leading dot would hide the file.
    if (name.startsWith(QLatin1Char('.')))
        name.replace(0, 1, QStringLiteral("dot"));
    if (!m_editor.toolbarCanUndo() && fileType == advanced->imageFileFormat() && name == m_editor.lastImageTitle()) {
        // Left as the capture was saved: its file is the one to report, as long as it is there.
        const QString previous = env.files->getPathForPrevImageWithName(name, format);
        if (QFileInfo::exists(previous))
            return previous;
    }
    TRError error;
    const std::optional<QString> path = env.files->saveImage(*image, name, format, &error);
    if (!path) {
        if (env.log)
            env.log->addError(QStringLiteral("Save"), error.description, std::nullopt, TR_LOG_ORIGIN);
        if (env.showMessage)
            env.showMessage(QStringLiteral("Image not saved"), error.description, QUrl());
    }
    return path;
}

void TRImageEditorSaving::completeSave(const std::optional<QString>& path)
{
    // A failed save was told to the user; the editor stays open so that the image is not lost.
    if (!path)
        return;
    const TRImageEditorExportEnvironment& env = m_editor.exports();
    if (env.imageSaved)
        env.imageSaved(*path);
    if (env.usage)
        env.usage->tagTooltipShowWithSource(1);
    m_editor.hide();
}
