#pragma once

#include "capture/TRCroppedControllerDelegate.h"
#include "editor/TRImageEditorExportEnvironment.h"
#include "editor/TRImageEditorToolbarDelegate.h"
#include "editor/TRImageEditorWindowDelegate.h"
#include "image/TRImageEditorLink.h"
#include "velmora/Velmora.h"

#include <QString>
#include <QStringList>

#include <cstdint>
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
class TRImageEditorWindowNotices;
class TRLastImageWriter;
class TRAnalytics;
class TRApplicationMenuActions;
class TRCroppedController;
class TRImageEditorCanvas;
class TRImageEditorColorPanel;
class TRImageEditorCropPanel;
class TRImageEditorRedim;
class TRImageEditorResizePanel;
class TREditorPanelWidthShadowStroke;
class TRImageEditorWindow;
class TRSettingsManager;
class TRUserAlerts;
class QWidget;

// The image editor: takes the images the program hands it, shows them in the editor window
// with a fresh engine each, keeps the last one in "last image.png" for the next run, and
// gives the annotated result back. The window is made on first use, so nothing of the editor
// loads at start-up.
class TRImageEditor : public TRImageEditorLink,
                      public TRImageEditorToolbarDelegate,
                      public TRImageEditorWindowDelegate,
                      public TRCroppedControllerDelegate {
public:
    struct Environment {
        std::function<QStringList()> fontPaths;
        // Empty: the engine's own editing states.
        std::shared_ptr<velmora::IEditorStatesMaker> statesMaker;
        std::shared_ptr<velmora::ILogger> logger;
        // Where the last image handed to the editor is kept between runs.
        QString lastImagePath;
        // Titles an image that has none.
        std::function<QString()> untitledName;
        TRUserAlerts* alerts = nullptr;
        // The editor's tool, colour, width and shadow live here between editors; none: the
        // engine's defaults, kept nowhere.
        TRSettingsManager* settings = nullptr;
        const TRAnalytics* analytics = nullptr;
        // A short message to the user (nothing to paste, the image copied).
        std::function<void(const QString&)> showTextMessage = {};
        // A new area selection for Insert screenshot and the previous area.
        std::function<std::shared_ptr<TRCroppedController>()> makeSelection = {};
        // The application menu's About, Preferences, Quit, Open and cloud-drive items.
        TRApplicationMenuActions* menuActions = nullptr;
        // What saving, printing, uploading, sharing and dragging the image out are made over.
        TRImageEditorExportEnvironment exports = {};
    };

    // The most characters a paste puts into a text.
    static constexpr qsizetype longestPastedText = 2000;
    // The zoom steps of the zoom commands.
    static constexpr float zoomInFactor = 1.2f;
    static constexpr float zoomOutFactor = 0.8f;

    explicit TRImageEditor(Environment env);
    ~TRImageEditor() override;

    void setImage(const std::shared_ptr<TRImage>& image) override;
    void show() override;
    bool isVisible() const override;
    std::optional<int> visibleImageFileFormat() const override;
    void hideALittle() override;
    void showALittle() override;
    void _insertScreenshot(const std::shared_ptr<TRImage>& image) override;

    void hide();
    // The annotated image with the document's title and source; null without an engine, and null
    // (the user told) when the engine could not make it.
    std::shared_ptr<TRImage> image();
    // A copy of the annotated image, kept by the window when it moves to a screen of another
    // density so that the editor can be rebuilt with it.
    std::shared_ptr<TRImage> getImageForSwitching();
    QString title() const { return m_title; }
    // The font files the editor uses: the configured ones, then the desktop's default editor
    // fonts where they are installed, so that an editor whose configured files are missing
    // still has fonts.
    static QStringList fontPaths(const QStringList& configured);
    // The window, made on first use.
    TRImageEditorWindow& window();

    // The file type the image is saved and uploaded in (0 JPEG, 1 PNG, 2 the smaller of
    // both): the one set here, else the one chosen in the window's bar, else the "Image File
    // Format" setting.
    int imageFileFormat() const;
    void setImageFileFormat(int format) { m_fileType = format; }
    // The title the image had when it was handed to the editor.
    QString lastImageTitle() const { return m_lastImageTitle; }
    QString initialEditorTitle() const { return m_lastImageTitle; }
    const TRImageEditorExportEnvironment& exports() const { return m_env.exports; }
    // Waits until "last image.png" holds the last image handed over.
    void waitForLastImage();

    // Taking the image out of the editor.
    void toolbarSave() override;
    std::optional<QString> _saveImageByDefault(const std::shared_ptr<TRImage>& image);
    void toolbarPrint() override;
    void toolbarExternalEditor() override;
    void toolbarUpload() override;
    void toolbarUploadToService(int service) override;
    void toolbarUploadToTavrilenFolder(const QString& folder) override;
    void toolbarShareToService(int share) override;
    void toolbarEmail() override;
    void icloudUpload();
    // The first call has "icloud upload" copy the edited image into the synced folder; showing
    // the editor makes it.
    void setupicloudNotification();
    // The export menu under the export button: opened, or closed when it is open.
    void toolbarExport() override;
    void toolbarUploadToLastDestination() override;
    void hideShareWindow();
    TRImageEditorDragOut& dragOut() { return *m_dragOut; }
    // None while the editor has no settings to build it from.
    TRImageEditorExportController* exportMenu();
    // What the bars' buttons report the pointer to.
    TRImageEditorTooltips* tooltips();
    // The commands; TRImageEditorCommands.cpp.
    void toolbarOpen() override;
    void toolbarNew() override;
    void toolbarClose() override;
    void toolbarChangeTitle() override;
    void toolbarFiletypeChanged() override;
    void showOrHideElements() override;
    void toolbarLiteMode() override;
    void toolbarUndo() override;
    void toolbarRedo() override;
    void toolbarWipe() override;
    bool toolbarCanUndo() override;
    bool toolbarCanRedo() override;
    bool toolbarCanWipe() override;
    void toolbarZoomIn() override;
    void toolbarZoomOut() override;
    void toolbarZoomOriginal() override;
    void toolbarFit() override;
    void toolbarRotateClockwise() override;
    void toolbarRotateCounterclockwise() override;
    void toolbarPrimitiveSet(const QString& tool) override;
    void toolbarVelmoraToolSet(velmora::Tool tool) override;
    void toolbarArrow() override;
    void toolbarRectangle() override;
    void toolbarLine() override;
    void toolbarOval() override;
    void toolbarPen() override;
    void toolbarText() override;
    void toolbarBubble() override;
    void toolbarBlur() override;
    void toolbarInsertImage() override;
    void toolbarInsertScreenshot() override;
    void toolbarInsertCroppedArea() override;
    void toolbarCrop() override;
    void toolbarCropWidthChanged(std::uint32_t width) override;
    void toolbarCropHeightChanged(std::uint32_t height) override;
    void toolbarCropSquare(bool square) override;
    void toolbarCropFinish() override;
    void toolbarCropCancel() override;
    void toolbarResize() override;
    void toolbarResizeWidthChanged(std::uint32_t width) override;
    void toolbarResizeHeightChanged(std::uint32_t height) override;
    void toolbarResizeSavePropors(bool keep) override;
    void toolbarResizeFinish() override;
    void toolbarResizeCancel() override;
    void toolbarColorChooser() override;
    void toolbarPanelWidthShadowStroke() override;
    void toolbarColorChosen(const QColor& color) override;
    void toolbarCustomColor() override;
    void toolbarUseShadow(bool shadow) override;
    void toolbarWidthChanged(double width) override;
    void toolbarWidthIncrease() override;
    void toolbarWidthDecrease() override;
    QColor getCurrentColor() override;
    void editorCopy() override;
    void editorCopyAndClose() override;

    // The export menu closes, the image is fitted into the new view, the open panels follow.
    void imageEditorWindowResized(TRImageEditorWindow& window) override;
    // A scroll bar moved: the engine scrolls to that share of the room it can scroll.
    void imageEditorWindowChangedHScrollValue(TRImageEditorWindow& window, double value) override;
    void imageEditorWindowChangedVScrollValue(TRImageEditorWindow& window, double value) override;
    void imageEditorWindowPaste(TRImageEditorWindow& window) override;
    void imageEditorWindowCopy(TRImageEditorWindow& window) override;
    void imageEditorWindowRenamed(TRImageEditorWindow& window, const QString& title) override;
    void imageEditorWindowDidHide() override;

    void croppedMade(const std::shared_ptr<TRImage>& image) override;
    void croppedCancelled() override;
    bool croppedRespondsToVideo() override { return false; }

    // The title field took the focus: a text being typed is finished and the engine's selection
    // and crop are let go, so that nothing stays half edited under the renaming.
    void cancelAllCropsSelectionsAndOther();
    // A file chosen for Insert image: inserted, or the user is told it is no image.
    void insertImageFile(const QString& path);
    // Whether the user picked another file type since the image arrived.
    bool imageFormatChanged() const { return m_imageFormatChanged; }
    // The panels, made with the window.
    TRImageEditorColorPanel& colorPanel();
    TREditorPanelWidthShadowStroke& widthStrokeShadowsPanel();
    TRImageEditorCropPanel& cropPanel();
    TRImageEditorResizePanel& resizePanel();

private:
    void failed(const QString& reason);
    void makePanels();
    void engineReported(int event);
    // The scroll bars follow the engine's scroll position and visible share.
    void syncMeasures();
    // Runs a call into the engine with the context current; false without an engine.
    bool withEngine(const std::function<void(velmora::IEditor&)>& call);
    void stopRenaming();
    void colorChanged(const QColor& color);
    void setEngineWidth(int width);
    void hidePanels();
    // The tooltip, the colour and width panels and the export menu (not crop and resize).
    void hideAllPanels();
    void placePanel(QWidget& panel, int rightOfCorner);
    // The drawing tool a bar button, a menu item or its key chose.
    void selectBarTool(velmora::Tool tool);
    // The image form for the clipboard: the copy format setting, else the window's file type.
    int clipboardFormat() const;
    int filetype() const;
    // The clipboard's text into the text being typed, cut to the longest a text takes.
    void pasteIntoText(TRImageEditorCanvas& canvas);
    // False when there was no image to copy (the user has been told why).
    bool copyImage();
    // setImage; the image goes to "last image.png" for the next run when asked.
    void openImage(const std::shared_ptr<TRImage>& image, bool keepForNextRun);
    // A white page of 640 × 480 named by the template ("Untitled"), for New and an editor shown
    // before any image came.
    static std::shared_ptr<TRImage> blankImage();
    // What a new engine starts with: the tool, colour, width and shadow of the settings.
    velmora::EditorProperties startProperties() const;
    velmora::Tool startTool() const;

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
    std::unique_ptr<TRLastImageWriter> m_lastImage;
    std::unique_ptr<TRImageEditorExportController> m_exportMenu;
    // The export menu is rebuilt when next opened after the editor was shown.
    bool m_exportMenuStale = true;
    std::unique_ptr<TRImageEditorTooltips> m_tooltips;
    std::unique_ptr<TRImageEditorWindowNotices> m_windowNotices;
    bool m_icloudObserved = false;
    bool m_imageFormatChanged = false;
    std::optional<QColor> m_currentColor;
    std::shared_ptr<TRCroppedController> m_selection;
    TRImageEditorColorPanel* m_colorPanel = nullptr;
    TREditorPanelWidthShadowStroke* m_widthPanel = nullptr;
    TRImageEditorCropPanel* m_cropPanel = nullptr;
    TRImageEditorResizePanel* m_resizePanel = nullptr;
    // Made with the panels, which live in the window.
    std::unique_ptr<TRImageEditorRedim> m_redim;
};
