#include "editor/TRImageEditor.h"

#include "editor/TREditorPanelWidthShadowStroke.h"
#include "editor/TREngineImage.h"
#include "editor/TRImageEditorBars.h"
#include "editor/TRImageEditorBotbar.h"
#include "editor/TRImageEditorCanvas.h"
#include "editor/TRImageEditorColorPanel.h"
#include "editor/TRImageEditorCropPanel.h"
#include "editor/TRImageEditorDragOut.h"
#include "editor/TRImageEditorExportController.h"
#include "editor/TRImageEditorExternalEditor.h"
#include "editor/TRImageEditorImageBridge.h"
#include "editor/TRImageEditorPrinting.h"
#include "editor/TRImageEditorRedim.h"
#include "editor/TRImageEditorResizePanel.h"
#include "editor/TRImageEditorSaving.h"
#include "editor/TRImageEditorSharing.h"
#include "editor/TRImageEditorTooltips.h"
#include "editor/TRImageEditorTopbar.h"
#include "editor/TRImageEditorUploading.h"
#include "editor/TRImageEditorWindow.h"
#include "editor/TRImageEditorWindowNotices.h"
#include "editor/TRImageShadow.h"
#include "editor/TRLastImageWriter.h"
#include "editor/TRVelmoraTelemetry.h"
#include "foundation/TRNotificationCenter.h"
#include "foundation/TRStrings.h"
#include "foundation/TRUserAlerts.h"
#include "image/TRImage.h"
#include "platform/TRFallbackFonts.h"
#include "settings/TRAdvancedSettingsItem.h"
#include "settings/TRSettingsManager.h"
#include "settings/TRSettingsWindowLink.h"
#include "velmora/Velmora.h"
#include "widgets/TRContextMenu.h"
#include "widgets/TRWindowTitleField.h"

#include <QFileInfo>
#include <QStandardPaths>

#include <algorithm>
#include <cmath>

TRImageEditor::TRImageEditor(Environment env)
    : m_env(std::move(env))
    , m_saving(std::make_unique<TRImageEditorSaving>(*this))
    , m_printing(std::make_unique<TRImageEditorPrinting>(*this))
    , m_externalEditor(std::make_unique<TRImageEditorExternalEditor>(*this))
    , m_uploading(std::make_unique<TRImageEditorUploading>(*this))
    , m_sharing(std::make_unique<TRImageEditorSharing>(*this))
    , m_dragOut(std::make_unique<TRImageEditorDragOut>(*this))
    , m_lastImage(m_env.lastImagePath.isEmpty() ? nullptr : std::make_unique<TRLastImageWriter>(m_env.lastImagePath))
{
}

TRImageEditor::~TRImageEditor() = default;

TRImageEditorWindow& TRImageEditor::window()
{
    if (!m_window) {
        m_window = std::make_unique<TRImageEditorWindow>(TRImageEditorCanvas::Environment{
            m_env.fontPaths, m_env.statesMaker, m_env.logger, [this](const QString& reason) { failed(reason); },
            [this] { return startProperties(); }, [this] { return startTool(); },
            m_env.analytics ? std::make_shared<TRVelmoraTelemetry>(*m_env.analytics) : nullptr,
            [this] { return m_env.settings && m_env.settings->btnEditorHighLight(); }});
        m_window->setDelegates(this, this, m_env.menuActions);
        m_window->addBottomBar(
            *this, [this] { return m_env.settings ? m_env.settings->advanced()->imageFileFormat() : 1; },
            m_env.exports.notifications);
        m_window->addTopBar(
            *this, [this] { return m_env.settings ? m_env.settings->advanced()->imageFileFormat() : 1; },
            m_env.exports.notifications);
        if (m_env.exports.notifications)
            m_env.exports.notifications->addObserver(
                TRWindowTitleField::cancelAllSelectionsInEditor, m_window.get(),
                [this](const QString&, const QObject*, const QVariantMap&) { cancelAllCropsSelectionsAndOther(); });
        makePanels();
        m_dragOut->follow(*m_window);
        if (TRImageEditorTooltips* tips = tooltips()) {
            m_window->bottomBar()->setTooltipDelegate(tips);
            if (m_window->topBar())
                m_window->topBar()->setTooltipDelegate(tips);
        }
        if (m_env.exports.notifications)
            m_windowNotices = std::make_unique<TRImageEditorWindowNotices>(*m_window, *m_env.exports.notifications);
    }
    return *m_window;
}

void TRImageEditor::makePanels()
{
    m_colorPanel = new TRImageEditorColorPanel(*this, m_env.settings, m_env.analytics, m_window.get());
    m_widthPanel = new TREditorPanelWidthShadowStroke(*this, m_env.settings, m_env.analytics, m_window.get());
    m_cropPanel = new TRImageEditorCropPanel(*this, m_window.get());
    m_resizePanel = new TRImageEditorResizePanel(*this, m_window.get());
    m_redim = std::make_unique<TRImageEditorRedim>(
        *m_window, *m_cropPanel, *m_resizePanel,
        [this](const std::function<void(velmora::IEditor&)>& call) { return withEngine(call); });
    hidePanels();
    QObject::connect(&m_window->canvas(), &TRImageEditorCanvas::engineReported, m_window.get(),
                     [this](TRImageEditorCanvas::EngineEvent event) { engineReported(static_cast<int>(event)); });
    // A click into the image puts away what floats over it; crop and resize stay, they edit it.
    QObject::connect(&m_window->canvas(), &TRImageEditorCanvas::mouseReleased, m_window.get(),
                     [this] { hideAllPanels(); });
}

void TRImageEditor::hideAllPanels()
{
    if (m_tooltips)
        m_tooltips->hideTooltip();
    if (m_colorPanel)
        m_colorPanel->hide();
    if (m_widthPanel)
        m_widthPanel->hide();
    hideShareWindow();
}

TRImageEditorColorPanel& TRImageEditor::colorPanel()
{
    window();
    return *m_colorPanel;
}

TREditorPanelWidthShadowStroke& TRImageEditor::widthStrokeShadowsPanel()
{
    window();
    return *m_widthPanel;
}

TRImageEditorCropPanel& TRImageEditor::cropPanel()
{
    window();
    return *m_cropPanel;
}

TRImageEditorResizePanel& TRImageEditor::resizePanel()
{
    window();
    return *m_resizePanel;
}

void TRImageEditor::setImage(const std::shared_ptr<TRImage>& image)
{
    openImage(image, true);
}

void TRImageEditor::openImage(const std::shared_ptr<TRImage>& image, bool keepForNextRun)
{
    if (!image)
        return;
    const QImage bitmap = image->bitmap();
    // Kept for the next run as it arrived, off the way to the first frame; an image that came
    // from that file is not written back.
    if (keepForNextRun && !image->fromLastSession() && m_lastImage)
        m_lastImage->write(bitmap);
    TRImageEditorWindow& editorWindow = window();
    if (!TREngineImage::fromImage(bitmap)) {
        // Refused before the window changes: the document and its title stay as they were.
        failed(bitmap.isNull() ? QStringLiteral("Failed to load image")
                               : QStringLiteral("The image is too large for the editor (more than %1 pixels a side).")
                                     .arg(TREngineImage::maxSide));
        return;
    }
    m_image = image;
    m_imageFormatChanged = false;
    m_title = image->title() && !image->title()->isEmpty() ? *image->title()
                                                           : (m_env.untitledName ? m_env.untitledName() : QString());
    m_lastImageTitle = m_title;
    editorWindow.setTitle(m_title);
    // Each image starts in the file type of the settings.
    editorWindow.restoreFiletype();
    editorWindow.placeForImage(image->size(), image->screenID());
    editorWindow.canvas().setImage(bitmap, TRImageEditorImageBridge::pixelsPerPoint(*image));
    // The external editor of the settings as they are now, however they changed meanwhile.
    if (TRImageEditorBotbar* bar = editorWindow.bottomBar())
        bar->resetExternalEditor();
}

void TRImageEditor::waitForLastImage()
{
    if (m_lastImage)
        m_lastImage->waitForDone();
}

void TRImageEditor::show()
{
    // Opened before any image came: the last session's image when it waits to be taken back
    // (right after start), else (the first run's "Open Editor") a blank page to draw or paste
    // on, not an empty window. Neither is written back as the image for the next run.
    if (!m_image) {
        std::shared_ptr<TRImage> last;
        if (!m_env.lastImagePath.isEmpty() && QFileInfo::exists(m_env.lastImagePath))
            last = TRImage::initWithContentsOfFile(m_env.lastImagePath, false, nullptr);
        if (last)
            last->setFromLastSession(1);
        openImage(last ? last : blankImage(), false);
    }
    TRImageEditorWindow& editorWindow = window();
    m_hiddenALittle = false;
    m_exportMenuStale = true;
    hidePanels();
    setupicloudNotification();
    editorWindow.show();
    editorWindow.raise();
    editorWindow.activateWindow();
    // The shape-shadow box is applied again to the engine at every showing.
    m_widthPanel->setShadowStrokeAfterOpen();
}

bool TRImageEditor::isVisible() const
{
    // Shrunk to its miniature for a drag, the editor is still open.
    return (m_window && m_window->isVisible()) || m_dragOut->isMinimized();
}

void TRImageEditor::hide()
{
    if (!m_window)
        return;
    hideShareWindow();
    if (m_tooltips)
        m_tooltips->hideTooltip();
    const bool wasVisible = isVisible();
    m_hiddenALittle = false;
    hidePanels();
    m_window->hide();
    if (wasVisible)
        imageEditorWindowDidHide();
}

void TRImageEditor::hideALittle()
{
    if (!isVisible())
        return;
    m_hiddenALittle = true;
    hidePanels();
    m_window->hide();
}

void TRImageEditor::showALittle()
{
    if (!m_hiddenALittle || !m_window)
        return;
    m_hiddenALittle = false;
    m_window->show();
}

void TRImageEditor::_insertScreenshot(const std::shared_ptr<TRImage>& image)
{
    if (!image || !m_window)
        return;
    if (!m_window->canvas().insertScreenshot(image->bitmap()) && m_window->canvas().hasEngine())
        failed(QStringLiteral("Failed to load image"));
}

std::shared_ptr<TRImage> TRImageEditor::image()
{
    if (!m_window || !m_window->canvas().hasEngine())
        return nullptr;
    QImage pixels = m_window->canvas().resultImage();
    if (pixels.isNull()) {
        // Every road out (save, copy, upload, print, share, drag) stops at a missing image and
        // relies on this message.
        failed(TRStrings::getSystemLanguage() == 1
                   ? QStringLiteral("Не удалось получить изображение из редактора: ничего не сохранено, не "
                                    "скопировано и не отправлено.")
                   : QStringLiteral("The edited image could not be made: nothing was saved, copied or sent."));
        return nullptr;
    }
    // The "Image shadow" of the colour and width panels: the result grows by the shadow's margin.
    if (m_env.settings && m_env.settings->appearanceShadowToImage())
        pixels = TRImageShadow::withShadow(pixels, m_image ? TRImageEditorImageBridge::pixelsPerPoint(*m_image) : 1.0);
    // Of the opened image's density and colour space, so that a retina capture keeps its point size.
    return TRImageEditorImageBridge::imageFromBitmap(
        pixels, m_image ? TRImageEditorImageBridge::pixelsPerPoint(*m_image) : 1.0, m_title,
        m_image ? m_image->source() : std::nullopt, m_image ? m_image->originalId() : std::nullopt,
        m_image ? m_image->bitmap().colorSpace() : QColorSpace());
}

std::shared_ptr<TRImage> TRImageEditor::getImageForSwitching()
{
    // image() makes a new image each time: nothing later done in the editor reaches it.
    return image();
}

QStringList TRImageEditor::fontPaths(const QStringList& configured)
{
    QStringList paths = configured;
    for (const char* font :
         {"fonts/truetype/dejavu/DejaVuSans.ttf", "fonts/truetype/droid/DroidSansFallbackFull.ttf"}) {
        const QString found = QStandardPaths::locate(QStandardPaths::GenericDataLocation, QString::fromLatin1(font));
        if (!found.isEmpty() && !paths.contains(found))
            paths << found;
    }
    // The scripts those fonts lack (Arabic, Hebrew, Devanagari…) from the desktop's fonts.
    paths << TRFallbackFonts::forScripts(paths);
    return paths;
}

void TRImageEditor::failed(const QString& reason)
{
    // None of the fonts the settings name could be read: they go back to the defaults, so that
    // the next editor starts.
    const bool fonts = reason == QLatin1String("Failed to load fonts");
    if (m_env.alerts)
        m_env.alerts->showProblem(
            QStringLiteral("Image Editor"),
            fonts ? reason + QLatin1Char('\n')
                        + QStringLiteral("Contact support to report about this issue. We changed settings of editor "
                                         "to default.")
                  : reason,
            QString());
    if (fonts)
        if (TRSettingsWindowLink* preferences = m_env.exports.preferences ? m_env.exports.preferences() : nullptr)
            preferences->resetFonts();
}

std::optional<int> TRImageEditor::visibleImageFileFormat() const
{
    if (!isVisible())
        return std::nullopt;
    return imageFileFormat();
}

int TRImageEditor::imageFileFormat() const
{
    if (m_fileType)
        return *m_fileType;
    if (m_window && m_window->bars())
        return m_window->bars()->filetype();
    return m_env.exports.settings ? m_env.exports.settings->advanced()->imageFileFormat()
                                  : int(TRAdvancedSettingsItem::PNG);
}

void TRImageEditor::toolbarSave()
{
    m_saving->toolbarSave();
}

std::optional<QString> TRImageEditor::_saveImageByDefault(const std::shared_ptr<TRImage>& image)
{
    return m_saving->_saveImageByDefault(image);
}

void TRImageEditor::toolbarPrint()
{
    m_printing->toolbarPrint();
}

void TRImageEditor::toolbarExternalEditor()
{
    m_externalEditor->toolbarExternalEditor();
}

void TRImageEditor::toolbarUpload()
{
    m_uploading->toolbarUpload();
}

void TRImageEditor::toolbarUploadToService(int service)
{
    m_uploading->toolbarUploadToService(service);
}

void TRImageEditor::toolbarUploadToTavrilenFolder(const QString& folder)
{
    m_uploading->toolbarUploadToTavrilenFolder(folder);
}

void TRImageEditor::toolbarShareToService(int share)
{
    m_sharing->toolbarShareToService(share);
}

void TRImageEditor::toolbarEmail()
{
    m_sharing->toolbarShareToService(TRImageEditorSharing::email);
}

void TRImageEditor::icloudUpload()
{
    m_sharing->icloudUpload();
}

void TRImageEditor::setupicloudNotification()
{
    if (m_icloudObserved || !m_env.exports.notifications)
        return;
    m_icloudObserved = true;
    m_env.exports.notifications->addObserver(
        TRNotificationName::icloudUpload, &window(),
        [this](const QString&, const QObject*, const QVariantMap&) { icloudUpload(); });
}

TRImageEditorExportController* TRImageEditor::exportMenu()
{
    if (!m_exportMenu && m_env.exports.settings)
        m_exportMenu = std::make_unique<TRImageEditorExportController>(TRImageEditorExportController::Environment{
            *m_env.exports.settings,
            m_env.exports.googleDriveSignedIn,
            m_env.exports.loadFolderList,
            m_env.exports.notifications,
            [this](int service) { toolbarUploadToService(service); },
            [this](int share) { toolbarShareToService(share); },
            [this](const QString& folder) { toolbarUploadToTavrilenFolder(folder); },
            [this] {
                if (!m_env.exports.teamRows)
                    return TRTeamExportRows();
                return m_env.exports.teamRows([this] { return m_uploading->uploadObject(); });
            },
        });
    return m_exportMenu.get();
}

void TRImageEditor::toolbarExport()
{
    TRImageEditorExportController* menu = exportMenu();
    if (!menu || !m_window)
        return;
    if (menu->isVisible())
        return menu->hide();
    if (m_exportMenuStale || !menu->menu()) {
        menu->populateExport();
        m_exportMenuStale = false;
    }
    // Its top-left corner under the Upload button's left end.
    menu->showForWindow(*m_window, m_window->mapToGlobal(m_window->topToolbarExportCorner()));
}

void TRImageEditor::toolbarUploadToLastDestination()
{
    toolbarExport();
}

void TRImageEditor::imageEditorWindowResized(TRImageEditorWindow& window)
{
    hideShareWindow();
    TRImageEditorCanvas& canvas = window.canvas();
    const qreal ratio = canvas.devicePixelRatioF();
    const velmora::Size view(static_cast<std::uint32_t>(std::max(1.0, std::floor(canvas.width() * ratio))),
                             static_cast<std::uint32_t>(std::max(1.0, std::floor(canvas.height() * ratio))));
    // The view's new size first, whether or not the canvas has heard of it yet.
    if (withEngine([&view](velmora::IEditor& editor) {
            editor.ResizeWindow(view);
            editor.Fit();
        }))
        canvas.update();
    if (m_colorPanel && m_colorPanel->isVisible())
        placePanel(*m_colorPanel, 0);
    if (m_widthPanel && m_widthPanel->isVisible())
        placePanel(*m_widthPanel, 50);
}

void TRImageEditor::cancelAllCropsSelectionsAndOther()
{
    if (!m_window)
        return;
    const bool typing = m_window->canvas().capturingText();
    if (withEngine([typing](velmora::IEditor& editor) {
            const velmora::Tool tool = editor.GetTool();
            // A click beside the text ends its typing, as the engine expects.
            if (typing && (tool == velmora::Tool::kText || tool == velmora::Tool::kBubble))
                editor.Click(velmora::ScreenPoint{0, 0});
            editor.KeyPressed(static_cast<std::uint32_t>(velmora::KeyCode::kEscape));
        }))
        m_window->canvas().update();
}

void TRImageEditor::hideShareWindow()
{
    if (m_exportMenu && m_exportMenu->isVisible())
        m_exportMenu->hide();
}

TRImageEditorTooltips* TRImageEditor::tooltips()
{
    if (!m_tooltips && m_env.exports.settings)
        m_tooltips = std::make_unique<TRImageEditorTooltips>(TRImageEditorTooltips::Environment{
            *m_env.exports.settings,
            [this]() -> QWidget* { return m_window.get(); },
            {},
        });
    return m_tooltips.get();
}
