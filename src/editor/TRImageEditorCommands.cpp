// The editor controller's commands: what the bars, the menu, the panels and the window ask of it.
#include "capture/TRCroppedController.h"
#include "editor/TREditorPanelWidthShadowStroke.h"
#include "editor/TRImageEditor.h"
#include "editor/TRImageEditorBars.h"
#include "editor/TRImageEditorCanvas.h"
#include "editor/TRImageEditorColorPanel.h"
#include "editor/TRImageEditorCropPanel.h"
#include "editor/TRImageEditorMenu.h"
#include "editor/TRImageEditorPrimitiveBridge.h"
#include "editor/TRImageEditorRedim.h"
#include "editor/TRImageEditorResizePanel.h"
#include "editor/TRImageEditorTooltips.h"
#include "editor/TRImageEditorWindow.h"
#include "foundation/TRAnalytics.h"
#include "foundation/TRLogManager.h"
#include "foundation/TRStrings.h"
#include "image/PasteboardHelpers.h"
#include "image/TRFilenameTemplate.h"
#include "image/TRImage.h"
#include "settings/TRAdvancedSettingsItem.h"
#include "settings/TRSettingsManager.h"
#include "velmora/Velmora.h"

#include <QClipboard>
#include <QColorDialog>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImageReader>
#include <QMimeData>
#include <QPainter>
#include <QPointer>
#include <QRegularExpression>
#include <QTimer>

#include <algorithm>
#include <cmath>

namespace {

using velmora::result::IsFailure;

velmora::Color engineColor(const QColor& color)
{
    const QColor rgb = color.toRgb();
    return velmora::Color(static_cast<float>(rgb.redF()), static_cast<float>(rgb.greenF()),
                          static_cast<float>(rgb.blueF()), static_cast<float>(rgb.alphaF()));
}

QColor qtColor(const velmora::Color& color)
{
    return QColor::fromRgbF(color.GetRed(), color.GetGreen(), color.GetBlue(), color.GetAlpha());
}

// The file types the open panels offer: every format Qt reads.
QString imageFilter()
{
    QStringList patterns;
    for (const QByteArray& format : QImageReader::supportedImageFormats())
        patterns << QStringLiteral("*.") + QString::fromLatin1(format);
    return QStringLiteral("Images (%1)").arg(patterns.join(QLatin1Char(' ')));
}

// A colour written as text: six hexadecimal digits, with or without "#" (as this program and
// most colour pickers copy it).
std::optional<QColor> colorFromText(const QString& text)
{
    static const QRegularExpression hex(QStringLiteral("^#?([0-9a-fA-F]{6})$"));
    const QRegularExpressionMatch match = hex.match(text.trimmed());
    if (!match.hasMatch())
        return std::nullopt;
    return QColor(QStringLiteral("#") + match.captured(1));
}

} // namespace

bool TRImageEditor::withEngine(const std::function<void(velmora::IEditor&)>& call)
{
    return m_window && m_window->canvas().withEngine(call);
}

void TRImageEditor::stopRenaming()
{
    if (m_window && m_window->bars())
        m_window->bars()->stopRenaming();
}

// File, window and hand-off commands.

void TRImageEditor::toolbarOpen()
{
    auto* dialog = new QFileDialog(&window(), QString(), QString(), imageFilter());
    dialog->setFileMode(QFileDialog::ExistingFile);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    QObject::connect(dialog, &QFileDialog::fileSelected, &window(), [this](const QString& path) {
        std::shared_ptr<TRImage> image = TRImage::initWithContentsOfFile(path);
        if (!image)
            return failed(QStringLiteral("Can't open the image named %1").arg(QFileInfo(path).fileName()));
        image->setTitle(QFileInfo(path).fileName());
        image->setSource(QStringLiteral("Local file"));
        setImage(image);
    });
    dialog->open();
}

std::shared_ptr<TRImage> TRImageEditor::blankImage()
{
    QImage white(640, 480, QImage::Format_ARGB32);
    white.fill(Qt::white);
    auto image = std::make_shared<TRImage>(white, QSizeF(640, 480));
    image->setTitle(TRFilenameTemplate::instance().withItemName(QStringLiteral("Untitled"), QStringLiteral("image")));
    image->setSource(QStringLiteral("Velmora — Tavrilen Crossplatform Image Editor"));
    return image;
}

void TRImageEditor::toolbarNew()
{
    hide();
    setImage(blankImage());
    show();
}

void TRImageEditor::toolbarClose()
{
    if (m_env.analytics)
        m_env.analytics->editorClose();
    hide();
}

void TRImageEditor::toolbarChangeTitle()
{
    if (m_window && m_window->bars())
        m_window->bars()->startRenaming();
}

void TRImageEditor::toolbarFiletypeChanged()
{
    m_imageFormatChanged = true;
    stopRenaming();
}

void TRImageEditor::showOrHideElements()
{
    stopRenaming();
}

void TRImageEditor::toolbarLiteMode()
{
    if (m_window && m_window->bars())
        m_window->bars()->liteModeInZemla();
    // The eye button's texts depend on the mode.
    if (m_tooltips && m_tooltips->isTooltipVisible())
        m_tooltips->liteModeChanged();
}

// Undo, redo and wipe.

void TRImageEditor::toolbarUndo()
{
    velmora::ResultCode result = velmora::result::kDone;
    if (!withEngine([&result](velmora::IEditor& editor) { result = editor.Undo(); }) || IsFailure(result))
        return;
    if (m_env.analytics)
        m_env.analytics->editorUndo();
}

void TRImageEditor::toolbarRedo()
{
    stopRenaming();
    velmora::ResultCode result = velmora::result::kDone;
    if (!withEngine([&result](velmora::IEditor& editor) { result = editor.Redo(); }) || IsFailure(result))
        return;
    if (m_env.analytics)
        m_env.analytics->editorRedo();
}

void TRImageEditor::toolbarWipe()
{
    if (!m_window || !m_window->canvas().hasEngine())
        return;
    stopRenaming();
    bool undone = false;
    withEngine([&undone](velmora::IEditor& editor) {
        // One ordinary undo at a time, so that redo brings each step back. An undo that fails
        // would fail again: the loop ends there.
        while (editor.GetUndoRedoState().can_undo) {
            undone = true;
            if (IsFailure(editor.Undo()))
                break;
        }
    });
    if (undone && m_env.analytics)
        m_env.analytics->editorWipe();
}

bool TRImageEditor::toolbarCanUndo()
{
    stopRenaming();
    bool can = false;
    withEngine([&can](velmora::IEditor& editor) { can = editor.GetUndoRedoState().can_undo != 0; });
    return can;
}

bool TRImageEditor::toolbarCanRedo()
{
    stopRenaming();
    bool can = false;
    withEngine([&can](velmora::IEditor& editor) { can = editor.GetUndoRedoState().can_redo != 0; });
    return can;
}

bool TRImageEditor::toolbarCanWipe()
{
    return toolbarCanUndo();
}

// View.

void TRImageEditor::toolbarZoomIn()
{
    TRImageEditorCanvas* canvas = m_window ? &m_window->canvas() : nullptr;
    withEngine([canvas](velmora::IEditor& editor) { editor.SetZoom(zoomInFactor, canvas->viewCentre()); });
}

void TRImageEditor::toolbarZoomOut()
{
    TRImageEditorCanvas* canvas = m_window ? &m_window->canvas() : nullptr;
    withEngine([canvas](velmora::IEditor& editor) { editor.SetZoom(zoomOutFactor, canvas->viewCentre()); });
}

void TRImageEditor::toolbarZoomOriginal()
{
    withEngine([](velmora::IEditor& editor) { editor.ZoomOriginal(); });
}

void TRImageEditor::toolbarFit()
{
    withEngine([](velmora::IEditor& editor) { editor.Fit(); });
}

void TRImageEditor::toolbarRotateClockwise()
{
    if (withEngine([](velmora::IEditor& editor) { editor.RotateClockwise(); }) && m_env.analytics)
        m_env.analytics->editorRotateClockwise(true);
}

void TRImageEditor::toolbarRotateCounterclockwise()
{
    if (withEngine([](velmora::IEditor& editor) { editor.RotateCounterclockwise(); }) && m_env.analytics)
        m_env.analytics->editorRotateClockwise(false);
}

// Tools.

void TRImageEditor::toolbarPrimitiveSet(const QString& tool)
{
    stopRenaming();
    const velmora::Tool chosen = TRImageEditorPrimitiveBridge::velmoraToolFromString(tool);
    withEngine([chosen](velmora::IEditor& editor) { editor.SetTool(chosen); });
}

void TRImageEditor::toolbarVelmoraToolSet(velmora::Tool tool)
{
    if (!withEngine([tool](velmora::IEditor& editor) { editor.SetTool(tool); }))
        return;
    if (m_window->bars())
        m_window->bars()->highlightVelmoraTool(tool);
}

void TRImageEditor::selectBarTool(velmora::Tool tool)
{
    stopRenaming();
    toolbarVelmoraToolSet(tool);
}

void TRImageEditor::toolbarArrow()
{
    selectBarTool(velmora::Tool::kArrow);
}

void TRImageEditor::toolbarRectangle()
{
    selectBarTool(velmora::Tool::kRectangle);
}

void TRImageEditor::toolbarLine()
{
    selectBarTool(velmora::Tool::kLine);
}

void TRImageEditor::toolbarOval()
{
    selectBarTool(velmora::Tool::kOval);
}

void TRImageEditor::toolbarPen()
{
    selectBarTool(velmora::Tool::kPencil);
}

void TRImageEditor::toolbarText()
{
    selectBarTool(velmora::Tool::kText);
}

void TRImageEditor::toolbarBubble()
{
    selectBarTool(velmora::Tool::kBubble);
}

void TRImageEditor::toolbarBlur()
{
    selectBarTool(velmora::Tool::kBlur);
}

void TRImageEditor::toolbarInsertImage()
{
    if (!m_window || !m_window->canvas().hasEngine())
        return;
    auto* dialog = new QFileDialog(m_window.get(), QString(), QString(), imageFilter());
    dialog->setFileMode(QFileDialog::ExistingFile);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    // The dialog is the window's child: it goes with the window, and with it this connection.
    QObject::connect(dialog, &QFileDialog::fileSelected, m_window.get(),
                     [this](const QString& path) { insertImageFile(path); });
    dialog->open();
}

void TRImageEditor::insertImageFile(const QString& path)
{
    std::shared_ptr<TRImage> image = TRImage::initWithContentsOfFile(path);
    if (!image || image->bitmap().isNull()) {
        const QString reason = QStringLiteral("Can't open the image named %1").arg(QFileInfo(path).fileName());
        qWarning("%s: %s", "TRImageEditor", qPrintable(reason));
        TRLogManager::instance().addError(QStringLiteral("TRImageEditor"), reason, std::nullopt,
                                          QStringLiteral("%1: %2").arg(QString::fromLatin1(Q_FUNC_INFO)).arg(__LINE__));
        return failed(reason);
    }
    _insertScreenshot(image);
    if (m_env.analytics)
        m_env.analytics->editorInsertImage();
}

void TRImageEditor::toolbarInsertScreenshot()
{
    if (m_selection && m_selection->windowsCount() != 0)
        return;
    m_selection.reset();
    if (!m_env.makeSelection)
        return;
    stopRenaming();
    hideALittle();
    m_selection = m_env.makeSelection();
    if (!m_selection)
        return showALittle();
    m_selection->setDelegate(this);
    // The editor window gets out of the way before the screen is taken.
    std::weak_ptr<TRCroppedController> selection = m_selection;
    QTimer::singleShot(200, m_window.get(), [selection] {
        if (auto held = selection.lock())
            held->startCrop();
    });
}

void TRImageEditor::toolbarInsertCroppedArea()
{
    if (!m_env.settings || !m_env.settings->hasPrevCropArea() || !m_env.makeSelection)
        return;
    const QRectF area = m_env.settings->prevRect();
    std::shared_ptr<TRCroppedController> selection = m_env.makeSelection();
    if (!selection)
        return;
    if (m_env.settings->prevCropWithTimer())
        selection->capturePrevWithTimerAtRect(area, true);
    else
        selection->capturePrevRect(area, true);
}

void TRImageEditor::croppedMade(const std::shared_ptr<TRImage>& image)
{
    m_selection.reset();
    _insertScreenshot(image);
    showALittle();
    if (m_env.analytics)
        m_env.analytics->editorInsertScreenshot();
}

void TRImageEditor::croppedCancelled()
{
    m_selection.reset();
    showALittle();
}

// Crop and resize.

void TRImageEditor::toolbarCrop()
{
    if (m_redim)
        m_redim->startCrop();
}

void TRImageEditor::toolbarCropWidthChanged(std::uint32_t width)
{
    if (m_redim)
        m_redim->setWidth(width);
}

void TRImageEditor::toolbarCropHeightChanged(std::uint32_t height)
{
    if (m_redim)
        m_redim->setHeight(height);
}

void TRImageEditor::toolbarCropSquare(bool square)
{
    if (m_redim)
        m_redim->setRegular(square);
}

void TRImageEditor::toolbarCropFinish()
{
    if (m_redim)
        m_redim->finish();
}

void TRImageEditor::toolbarCropCancel()
{
    if (m_redim)
        m_redim->cancel();
}

void TRImageEditor::toolbarResize()
{
    if (m_redim)
        m_redim->startResize();
}

void TRImageEditor::toolbarResizeWidthChanged(std::uint32_t width)
{
    toolbarCropWidthChanged(width);
}

void TRImageEditor::toolbarResizeHeightChanged(std::uint32_t height)
{
    toolbarCropHeightChanged(height);
}

void TRImageEditor::toolbarResizeSavePropors(bool keep)
{
    toolbarCropSquare(keep);
}

void TRImageEditor::toolbarResizeFinish()
{
    toolbarCropFinish();
}

void TRImageEditor::toolbarResizeCancel()
{
    toolbarCropCancel();
}

// Colour, shadow and line width.

void TRImageEditor::hidePanels()
{
    for (QWidget* panel : std::initializer_list<QWidget*>{m_colorPanel, m_widthPanel, m_cropPanel, m_resizePanel})
        if (panel)
            panel->hide();
}

void TRImageEditor::placePanel(QWidget& panel, int rightOfCorner)
{
    // Above the bottom bar's top-left corner; without bars, above the canvas's bottom-left.
    QPoint corner = m_window->bars() ? m_window->bars()->bottomToolbarTopLeftCorner()
                                     : m_window->canvas().geometry().bottomLeft() + QPoint(0, 1);
    panel.move(corner.x() + rightOfCorner, corner.y() - panel.height());
    panel.raise();
}

void TRImageEditor::toolbarColorChooser()
{
    window();
    m_widthPanel->hide();
    if (m_colorPanel->isVisible())
        return m_colorPanel->hide();
    placePanel(*m_colorPanel, 0);
    m_colorPanel->show();
}

void TRImageEditor::toolbarPanelWidthShadowStroke()
{
    window();
    m_colorPanel->hide();
    if (m_widthPanel->isVisible())
        return m_widthPanel->hide();
    placePanel(*m_widthPanel, 50);
    m_widthPanel->show();
}

void TRImageEditor::toolbarColorChosen(const QColor& color)
{
    colorChanged(color);
    if (m_colorPanel)
        m_colorPanel->hide();
}

void TRImageEditor::toolbarCustomColor()
{
    window();
    m_colorPanel->hide();
    auto* dialog = new QColorDialog(getCurrentColor(), m_window.get());
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setOption(QColorDialog::NoButtons);
    // Every pick applies at once; the dialog stays open, as a colour picker does.
    QObject::connect(dialog, &QColorDialog::currentColorChanged, m_window.get(),
                     [this](const QColor& color) { colorChanged(color); });
    dialog->show();
    dialog->raise();
    dialog->activateWindow();
}

void TRImageEditor::colorChanged(const QColor& color)
{
    if (!m_window || !m_window->canvas().hasEngine())
        return;
    m_currentColor = color;
    withEngine([&color](velmora::IEditor& editor) { editor.SetColor(engineColor(color)); });
    if (m_window->bars())
        m_window->bars()->setEditorColor(color);
}

void TRImageEditor::toolbarUseShadow(bool shadow)
{
    withEngine([shadow](velmora::IEditor& editor) { editor.SetShadow(shadow); });
    if (m_colorPanel)
        m_colorPanel->hide();
}

void TRImageEditor::toolbarWidthChanged(double width)
{
    setEngineWidth(static_cast<int>(width));
}

void TRImageEditor::setEngineWidth(int width)
{
    const auto clamped = static_cast<std::uint16_t>(std::clamp(width, 0, 0xffff));
    withEngine([clamped](velmora::IEditor& editor) { editor.SetLineWidth(velmora::LineWidth(clamped)); });
}

void TRImageEditor::toolbarWidthIncrease()
{
    std::optional<int> width;
    withEngine([&width](velmora::IEditor& editor) { width = editor.GetProperties().line_width.GetValue(); });
    if (!width)
        return;
    const int next = std::min(12, *width + 2);
    setEngineWidth(next);
    if (m_widthPanel)
        m_widthPanel->setLineWidth(next);
    if (m_window && m_window->bars())
        m_window->bars()->setLineWidth(next);
}

void TRImageEditor::toolbarWidthDecrease()
{
    std::optional<int> width;
    withEngine([&width](velmora::IEditor& editor) { width = editor.GetProperties().line_width.GetValue(); });
    if (!width)
        return;
    const int next = std::max(1, *width - 2);
    setEngineWidth(next);
    if (m_widthPanel)
        m_widthPanel->setLineWidth(next);
    if (m_window && m_window->bars())
        m_window->bars()->setLineWidth(next);
}

QColor TRImageEditor::getCurrentColor()
{
    if (!m_currentColor && m_env.settings)
        m_currentColor = m_env.settings->btnEditorColor();
    return m_currentColor.value_or(QColor(Qt::red));
}

// Clipboard.

int TRImageEditor::filetype() const
{
    if (m_window && m_window->bars())
        return m_window->bars()->filetype();
    return m_env.settings ? m_env.settings->advanced()->imageFileFormat() : 1;
}

int TRImageEditor::clipboardFormat() const
{
    switch (m_env.settings ? m_env.settings->advanced()->copyImageFormat() : 0) {
    case 2:
        return 0;
    case 1:
        return 1;
    default:
        return filetype();
    }
}

bool TRImageEditor::copyImage()
{
    const std::shared_ptr<TRImage> edited = image();
    if (!edited)
        return false;
    TRPasteboard::insertImage(*QGuiApplication::clipboard(), *edited, clipboardFormat());
    return true;
}

void TRImageEditor::editorCopy()
{
    if (m_window && m_window->bars() && m_window->bars()->isTitleInFocus()) {
        QGuiApplication::clipboard()->clear();
        QGuiApplication::clipboard()->setText(m_title);
        return;
    }
    copyImage();
}

void TRImageEditor::editorCopyAndClose()
{
    // Nothing copied: the editor stays with the image, and nothing is said to be on the clipboard.
    if (!copyImage())
        return;
    hide();
    if (m_env.showTextMessage)
        m_env.showTextMessage(TRStrings::getSystemLanguage() == 1 ? QStringLiteral("Скриншот скопирован в буфер обмена")
                                                                  : QStringLiteral("Screenshot copied to clipboard"));
}

void TRImageEditor::imageEditorWindowCopy(TRImageEditorWindow&)
{
    const std::shared_ptr<TRImage> edited = image();
    if (edited)
        TRPasteboard::insertImage(*QGuiApplication::clipboard(), *edited, filetype());
}

void TRImageEditor::imageEditorWindowPaste(TRImageEditorWindow& window)
{
    // A text being typed takes the clipboard's text, as a text field would; a picture, a file or
    // a colour is not pasted into it.
    if (window.canvas().capturingText())
        return pasteIntoText(window.canvas());
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    // A file wins over image data: a file copied in a file manager comes with its icon.
    const QStringList files = data ? TRPasteboard::readFiles(data) : QStringList();
    if (!files.isEmpty()) {
        std::shared_ptr<TRImage> image = TRImage::initWithContentsOfFile(files.first());
        if (!image || image->bitmap().isNull())
            return failed(QStringLiteral("Can't open the image named %1").arg(QFileInfo(files.first()).fileName()));
        return _insertScreenshot(image);
    }
    if (data && TRPasteboard::hasImage(data)) {
        const QImage pixels = TRPasteboard::readImage(data);
        if (!pixels.isNull())
            return _insertScreenshot(std::make_shared<TRImage>(pixels));
    }
    if (data && data->hasColor())
        return colorChanged(qvariant_cast<QColor>(data->colorData()));
    if (data && data->hasText())
        if (const std::optional<QColor> color = colorFromText(data->text()))
            return colorChanged(*color);
    // Nothing to paste: said so, and nothing (least of all an empty picture) is inserted.
    if (m_env.showTextMessage)
        m_env.showTextMessage(TRStrings::text(QStringLiteral("StatusMenu"), QStringLiteral("NoImageAlert")));
}

void TRImageEditor::pasteIntoText(TRImageEditorCanvas& canvas)
{
    QString text = QGuiApplication::clipboard()->text();
    // The engine lays the whole text out again for every character: a text as long as a
    // document would hold the window for minutes. An annotation gets its first part, and the
    // user is told.
    if (text.size() > longestPastedText) {
        qsizetype end = longestPastedText;
        if (text.at(end - 1).isHighSurrogate())
            --end;
        text.truncate(end);
        if (m_env.showTextMessage)
            m_env.showTextMessage(
                TRStrings::getSystemLanguage() == 1
                    ? QStringLiteral("В текст вставлены только первые %1 символов.").arg(longestPastedText)
                    : QStringLiteral("Only the first %1 characters were pasted into the text.").arg(longestPastedText));
    }
    canvas.pasteText(text);
}

void TRImageEditor::imageEditorWindowRenamed(TRImageEditorWindow&, const QString& title)
{
    m_title = title;
}

void TRImageEditor::imageEditorWindowDidHide()
{
    // Closed by its title bar's light, the window takes its export menu along.
    hideShareWindow();
    if (!m_env.settings)
        return;
    std::optional<velmora::Tool> tool;
    velmora::EditorProperties properties;
    withEngine([&](velmora::IEditor& editor) {
        tool = editor.GetTool();
        properties = editor.GetProperties();
    });
    if (!tool)
        return;
    if (const std::optional<QString> name = TRImageEditorPrimitiveBridge::stringFromVelmoraTool(*tool))
        m_env.settings->setBtnEditorPrimitive(*name);
    m_env.settings->setBtnEditorShadow(properties.shadow);
    m_env.settings->setBtnEditorColor(qtColor(properties.color));
    m_env.settings->setSldrEditorWidth(properties.line_width.GetValue());
    m_env.settings->flushSettings();
}

velmora::EditorProperties TRImageEditor::startProperties() const
{
    velmora::EditorProperties properties;
    if (!m_env.settings)
        return properties;
    properties.color = engineColor(m_env.settings->btnEditorColor());
    properties.line_width = velmora::LineWidth(
        static_cast<std::uint16_t>(std::clamp(static_cast<int>(m_env.settings->sldrEditorWidth()), 0, 0xffff)));
    properties.shadow = m_env.settings->btnEditorShadow();
    return properties;
}

velmora::Tool TRImageEditor::startTool() const
{
    const velmora::Tool tool = m_env.settings
        ? TRImageEditorPrimitiveBridge::velmoraToolFromString(m_env.settings->btnEditorPrimitive())
        : velmora::Tool::kNone;
    // The crop and resize modes are kept under their names too; an editor starts drawing arrows then.
    return tool != velmora::Tool::kNone ? tool : velmora::Tool::kArrow;
}

// What the engine reports.

void TRImageEditor::syncMeasures()
{
    std::optional<velmora::Measures> measures;
    withEngine([&measures](velmora::IEditor& editor) { measures = editor.GetMeasures(); });
    if (!measures)
        return;
    const double contentWidth = measures->content_size.GetWidth();
    const double contentHeight = measures->content_size.GetHeight();
    const double viewWidth = measures->window_size.GetWidth();
    const double viewHeight = measures->window_size.GetHeight();
    // The flags are clear whenever the image fits; the room to scroll is checked all the same.
    if (measures->horizontal_scroll && contentWidth > viewWidth)
        m_window->syncHScrollPosition(measures->x / (contentWidth - viewWidth), viewWidth / contentWidth);
    else
        m_window->syncHScrollVisibility(false);
    if (measures->vertical_scroll && contentHeight > viewHeight)
        m_window->syncVScrollPosition(measures->y / (contentHeight - viewHeight), viewHeight / contentHeight);
    else
        m_window->syncVScrollVisibility(false);
}

// A scroll bar's value is its share of the room the engine can scroll.
void TRImageEditor::imageEditorWindowChangedHScrollValue(TRImageEditorWindow&, double value)
{
    withEngine([value](velmora::IEditor& editor) {
        const velmora::Measures measures = editor.GetMeasures();
        const double room = double(measures.content_size.GetWidth()) - measures.window_size.GetWidth();
        editor.ScrollX(static_cast<std::int32_t>(room * value));
    });
}

void TRImageEditor::imageEditorWindowChangedVScrollValue(TRImageEditorWindow&, double value)
{
    withEngine([value](velmora::IEditor& editor) {
        const velmora::Measures measures = editor.GetMeasures();
        const double room = double(measures.content_size.GetHeight()) - measures.window_size.GetHeight();
        editor.ScrollY(static_cast<std::int32_t>(room * value));
    });
}

void TRImageEditor::engineReported(int event)
{
    using Event = TRImageEditorCanvas::EngineEvent;
    switch (static_cast<Event>(event)) {
    case Event::Properties: {
        std::optional<velmora::EditorProperties> properties;
        withEngine([&properties](velmora::IEditor& editor) { properties = editor.GetProperties(); });
        if (!properties)
            return;
        // Both shadow boxes show the engine's shadow, so that neither turns it back by surprise.
        m_widthPanel->setShadowStroke(properties->shadow);
        m_colorPanel->setShadowStroke(properties->shadow);
        if (m_window->bars()) {
            m_window->bars()->setLineWidth(properties->line_width.GetValue());
            m_window->bars()->setEditorColor(qtColor(properties->color));
        }
        return;
    }
    case Event::Tool: {
        std::optional<velmora::Tool> tool;
        withEngine([&tool](velmora::IEditor& editor) { tool = editor.GetTool(); });
        if (tool && m_window->bars())
            m_window->bars()->highlightVelmoraTool(*tool);
        return;
    }
    case Event::UndoRedo:
        m_window->undoStateChanged();
        return;
    case Event::Measures:
        return syncMeasures();
    case Event::RedimValues:
        return m_redim->syncValues();
    case Event::RedimPosition:
        return m_redim->syncPosition();
    case Event::RedimFinished:
        engineReported(static_cast<int>(Event::Tool));
        m_redim->finished();
        // The keys come back to the canvas from the panels, not from a title being renamed.
        if (!m_window->isTitleInFocus())
            m_window->canvas().setFocus();
        return;
    }
}
