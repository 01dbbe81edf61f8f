#pragma once

#include "editor/TRImageEditorExportEnvironment.h"
#include "image/TRImageEditorLink.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

class TRImageEditorDragOut;
class TRImageEditorExportController;
class TRImageEditorExternalEditor;
class TRImageEditorPrinting;
class TRImageEditorSaving;
class TRImageEditorSharing;
class TRImageEditorTooltips;
class TRImageEditorUploading;
class TRImageEditorWindow;
class TRUserAlerts;
namespace velmora {
class IEditorStatesMaker;
class ILogger;
} // namespace velmora

// The image editor: takes the images the program hands it, shows them in the editor window
// with a fresh engine each, keeps the last one in "last image.png" for the next run, and
// gives the annotated result back. The window is made on first use, so nothing of the editor
// loads at start-up.
class TRImageEditor : public TRImageEditorLink {
public:
    struct Environment {
        std::function<QStringList()> fontPaths;
        std::shared_ptr<velmora::IEditorStatesMaker> statesMaker;
        std::shared_ptr<velmora::ILogger> logger;
        // Where the last image handed to the editor is kept between runs.
        QString lastImagePath;
        // Titles an image that has none.
        std::function<QString()> untitledName;
        TRUserAlerts* alerts = nullptr;
        // What saving, printing, uploading, sharing and dragging the image out are made over.
        TRImageEditorExportEnvironment exports;
    };

    explicit TRImageEditor(Environment env);
    ~TRImageEditor() override;

    void setImage(const std::shared_ptr<TRImage>& image) override;
    void show() override;
    bool isVisible() const override;
    void hideALittle() override;
    void showALittle() override;
    void _insertScreenshot(const std::shared_ptr<TRImage>& image) override;

    void hide();
    // The annotated image with the document's title and source; null without an engine.
    std::shared_ptr<TRImage> image();
    QString title() const { return m_title; }
    // The font files the editor uses: the configured ones, then the desktop's default editor
    // fonts where they are installed, so that an editor whose configured files are missing
    // still has fonts.
    static QStringList fontPaths(const QStringList& configured);
    // The window, made on first use.
    TRImageEditorWindow& window();

    // The file type the image is saved and uploaded in (0 JPEG, 1 PNG, 2 the smaller of
    // both): the one chosen in the window, else the "Image File Format" setting.
    int imageFileFormat() const;
    void setImageFileFormat(int format) { m_fileType = format; }
    // Whether the engine has a change to undo (what the tool bar's undo answers).
    bool hasChangesToUndo();
    // The title the image had when it was handed to the editor.
    QString lastImageTitle() const { return m_lastImageTitle; }
    QString initialEditorTitle() const { return m_lastImageTitle; }
    const TRImageEditorExportEnvironment& exports() const { return m_env.exports; }

    // Taking the image out of the editor.
    void toolbarSave();
    std::optional<QString> _saveImageByDefault(const std::shared_ptr<TRImage>& image);
    void toolbarPrint();
    void toolbarExternalEditor();
    void toolbarUpload();
    void toolbarUploadToService(int service);
    void toolbarUploadToTavrilenFolder(const QString& folder);
    void toolbarShareToService(int share);
    void toolbarEmail();
    void icloudUpload();
    // The export menu under the export button: opened, or closed when it is open.
    void toolbarExport();
    void toolbarUploadToLastDestination();
    void hideShareWindow();
    TRImageEditorDragOut& dragOut() { return *m_dragOut; }
    // None while the editor has no settings to build it from.
    TRImageEditorExportController* exportMenu();
    // What the bars' buttons report the pointer to.
    TRImageEditorTooltips* tooltips();

private:
    void failed(const QString& reason);

    Environment m_env;
    std::unique_ptr<TRImageEditorWindow> m_window;
    std::shared_ptr<TRImage> m_image;
    QString m_title;
    bool m_hiddenALittle = false;
    QString m_lastImageTitle;
    std::optional<int> m_fileType;
    std::unique_ptr<TRImageEditorSaving> m_saving;
    std::unique_ptr<TRImageEditorPrinting> m_printing;
    std::unique_ptr<TRImageEditorExternalEditor> m_externalEditor;
    std::unique_ptr<TRImageEditorUploading> m_uploading;
    std::unique_ptr<TRImageEditorSharing> m_sharing;
    std::unique_ptr<TRImageEditorDragOut> m_dragOut;
    std::unique_ptr<TRImageEditorExportController> m_exportMenu;
    // The export menu is rebuilt when next opened after the editor was shown.
    bool m_exportMenuStale = true;
    std::unique_ptr<TRImageEditorTooltips> m_tooltips;
};
