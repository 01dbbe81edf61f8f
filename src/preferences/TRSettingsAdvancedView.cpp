#include "preferences/TRSettingsAdvancedView.h"

#include "foundation/TRNotificationCenter.h"
#include "foundation/TRStrings.h"
#include "preferences/TRSettingsPaneLayout.h"
#include "settings/TRSettingsManager.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSlider>
#include <QStyle>

#include <cmath>

namespace {

// The copy rows' boxes from the left, and the bits they stand for.
struct CopyTick {
    const char* title;
    int bit;
};
const CopyTick copyTicks[3] = {{"PathCopy", TRAdvancedSettingsItem::CopyFile},
                               {"URL", TRAdvancedSettingsItem::CopyLink},
                               {"TIFF", TRAdvancedSettingsItem::CopyImage}};

int tickIndex(int bit)
{
    for (int i = 0; i < 3; ++i)
        if (copyTicks[i].bit == bit)
            return i;
    return -1;
}

bool askBeforeReset(QWidget* parent)
{
    const bool russian = TRStrings::getSystemLanguage() == 1;
    QMessageBox box(
        QMessageBox::Warning, TRStrings::text(TRSettingsPaneLayout::table(), QStringLiteral("Reset all settings")),
        russian ? QStringLiteral("Вернуть все настройки к исходным? Все учётные записи будут отключены.")
                : QStringLiteral("Reset every setting to its first value? Every account will be signed out."),
        QMessageBox::Cancel, parent);
    QPushButton* reset = box.addButton(TRStrings::text(TRSettingsPaneLayout::table(), QStringLiteral("Reset")),
                                       QMessageBox::DestructiveRole);
    box.setDefaultButton(QMessageBox::Cancel);
    box.exec();
    return box.clickedButton() == reset;
}

void tellResetDone(QWidget* parent)
{
    QMessageBox box(
        QMessageBox::Information, TRStrings::text(TRSettingsPaneLayout::table(), QStringLiteral("Reset all settings")),
        TRStrings::text(TRSettingsPaneLayout::table(), QStringLiteral("Reset alert")), QMessageBox::Ok, parent);
    box.exec();
}

} // namespace

TRSettingsAdvancedView::TRSettingsAdvancedView(Environment environment, QSize size, QWidget* parent)
    : TRSettingsPane(parent)
    , m_env(std::move(environment))
{
    setObjectName(QStringLiteral("AdvancedPane"));
    if (!m_env.confirmReset)
        m_env.confirmReset = askBeforeReset;
    if (!m_env.resetDone)
        m_env.resetDone = tellResetDone;
    resize(size);
    populateComponents();
    restore();
    // Settings written elsewhere while the pane is shown (the recorder's question whether every
    // movie is kept in Videos) show at once.
    if (m_env.pane.notifications)
        m_env.pane.notifications->addObserver(TRNotificationName::updateUploadServices, this,
                                              [this](const QString&, const QObject*, const QVariantMap&) {
                                                  if (isVisible())
                                                      restore();
                                              });
}

TRSettingsAdvancedView::~TRSettingsAdvancedView()
{
    if (m_env.pane.notifications)
        m_env.pane.notifications->removeObserver(this);
}

QCheckBox* TRSettingsAdvancedView::copyTick(bool clipboard, int bit) const
{
    const int index = tickIndex(bit);
    if (index < 0)
        return nullptr;
    return clipboard ? m_clipboardTicks[index] : m_dragTicks[index];
}

void TRSettingsAdvancedView::populateComponents()
{
    const double w = width();
    const double lw = float(0.35f) * w;
    m_labelColumn = lw;
    const double x0 = lw + 4;
    const double cw = w - lw - 16;
    const double q = cw / 4;
    const double wide = 0.45 * w;
    const bool russian = m_env.pane.russian;

    // The tips' heights come from their text: measure them before the rows are placed.
    auto* resetTip = TRSettingsPaneLayout::label(
        TRStrings::text(TRSettingsPaneLayout::table(), QStringLiteral("Reset all tip")), this);
    auto* templateTip = TRSettingsPaneLayout::label(
        TRStrings::text(TRSettingsPaneLayout::table(), QStringLiteral("Filename template tip")), this);
    for (QLabel* tip : {resetTip, templateTip}) {
        tip->setWordWrap(true);
        QPalette palette = tip->palette();
        palette.setColor(QPalette::WindowText, QColor(0x60, 0x60, 0x60));
        tip->setPalette(palette);
    }
    const double resetTipHeight = resetTip->heightForWidth(int(w - 12 - (lw - 50)));
    // The template's tip starts under its label, so it wraps within what is left of the row.
    QLabel* templateLabel = TRSettingsPaneLayout::label(
        TRStrings::text(TRSettingsPaneLayout::table(), QStringLiteral("Filename template")), this);
    const double templateTipX = lw - templateLabel->sizeHint().width();
    const double templateTipHeight = templateTip->heightForWidth(int(w - 12 - templateTipX));

    // The rows' y from the bottom, as each is measured from the one below it.
    const double row21 = 12;
    const double row20 = row21 + resetTipHeight + 6;
    const double sep19 = row20 + 37.5;
    const double row18 = sep19 + 8;
    const double row17 = row18 + templateTipHeight + 6;
    const double row16 = row17 + 24;
    const double sep15 = row16 + 28;
    const double row14 = sep15 + 8;
    const double row13 = row14 + 28;
    const double sep12 = row13 + 28;
    const double row11 = sep12 + 8;
    const double row10 = row11 + 24;
    const double row9 = row10 + 27;
    const double row8 = row9 + 27;
    const double sep7 = row8 + 38;
    const double row6 = sep7 + 8;
    const double row5 = row6 + 27;
    const bool retina = m_env.largestScreenScale != 1.0;
    const double row4 = row5 + 38;
    const double row3 = retina ? row4 + 24 : row5 + 38;
    const double row2 = row3 + 24;
    const double row1 = row2 + 27;
    const double height = row1 + 32 + 12;
    setFixedSize(int(w), int(std::ceil(height)));
    const TRSettingsPaneLayout layout(w, std::ceil(height));

    auto label = [&](const QString& text, double y, double controlHeight) {
        auto* l = TRSettingsPaneLayout::label(text, this);
        layout.placeLabel(l, y + (controlHeight - 17) / 2);
        return l;
    };
    auto popup = [&](const QStringList& items, double x, double y, double pw, double ph, const char* name) {
        auto* box = new QComboBox(this);
        box->setObjectName(QLatin1String(name));
        box->addItems(items);
        layout.place(box, x, y, pw, ph);
        return box;
    };
    auto slider = [&](int from, int to, double y, const char* name) {
        auto* s = new QSlider(Qt::Horizontal, this);
        s->setObjectName(QLatin1String(name));
        s->setRange(from, to);
        s->setTracking(true);
        layout.place(s, x0, y, wide, 21);
        return s;
    };
    auto check = [&](const QString& title, double y, double cwidth, double ch, const char* name) {
        auto* box = new QCheckBox(title, this);
        box->setObjectName(QLatin1String(name));
        layout.place(box, x0, y, cwidth, ch);
        return box;
    };
    auto text = [](const char* key) { return TRStrings::text(TRSettingsPaneLayout::table(), QLatin1String(key)); };

    label(text("Image file format"), row1, 32);
    m_fileFormat = popup({text("JPEG file format"), text("PNG file format"), text("Auto file Format")}, x0, row1, wide,
                         32, "fileFormatSelector");
    m_jpegLabel = label(text("JPEG Quality"), row2, 21);
    m_jpegQuality = slider(50, 100, row2, "jpegQualitySlider");
    m_alwaysSave = check(text("Always save to Pictures"), row3, cw, 18, "alwaysSaveToPicturesCheck");
    if (retina)
        m_shrinkRetina = check(text("Shrink Retina snaps"), row4, cw, 18, "shrinkRetinaCheck");

    QLabel* icloudLabel = label(QStringLiteral("iCloud drive:"), row5, 32);
    const QStringList icloudItems
        = russian ? QStringList{QStringLiteral("Ничего не делать"), QStringLiteral("Показывать нотификацию"),
                                QStringLiteral("Открыть редактор"), QStringLiteral("Загрузить в сервис по умолчанию")}
                  : QStringList{QStringLiteral("Do nothing"), QStringLiteral("Show notification"),
                                QStringLiteral("Open editor"), QStringLiteral("Upload to default service")};
    m_icloud = popup(icloudItems, x0, row5, wide, 32, "syncWithiCloud");
    m_icloud->setEnabled(false);
    auto* question = new QLabel(this);
    question->setObjectName(QStringLiteral("iCloudHint"));
    question->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxQuestion).pixmap(12, 12));
    question->setToolTip(russian ? QStringLiteral("Поведение после добавления картинки в iCloud. Временно недоступно.")
                                 : QStringLiteral("Define behavior after adding new image to iCloud. "
                                                  "Temporarily unavailable."));
    question->setGeometry(icloudLabel->x() - 15, icloudLabel->y() + 2, 12, 12);
    m_screenshotsOnly
        = check(russian ? QStringLiteral("Синхронизировать только скриншоты") : QStringLiteral("Sync only screenshots"),
                row6, 299, 32, "screenshotsOnly");

    layout.place(TRSettingsPaneLayout::separator(this), 12, sep7, w - 24, 2);
    label(text("Video file format"), row8, 32);
    m_videoFormat
        = popup({text("MPEG file format"), text("GIF file format")}, x0, row8, wide, 32, "videoFormatSelector");
    m_gifFpsLabel = label(text("GIF FPS"), row9, 21);
    m_gifFps = slider(1, 30, row9, "gifFpsSlider");
    m_gifQualityLabel = label(text("GIF quality"), row10, 21);
    m_gifQuality = slider(10, 100, row10, "gifQualitySlider");
    m_alwaysSaveMovie = check(text("Always save to Movie"), row11, cw, 18, "alwaysSaveToMoviesCheck");

    layout.place(TRSettingsPaneLayout::separator(this), 12, sep12, w - 24, 2);
    // What each form puts there: the picture itself as PNG (what this desktop's programs read;
    // the name TIFF said what it never was), or a file of it.
    const QStringList imageTypes
        = russian ? QStringList{QStringLiteral("PNG"), QStringLiteral("Файл PNG"), QStringLiteral("Файл JPEG")}
                  : QStringList{QStringLiteral("PNG"), QStringLiteral("PNG file"), QStringLiteral("JPEG file")};
    label(text("Drag and Drop Copy"), row13, 22);
    label(text("Copy to Clipboard"), row14, 22);
    for (int i = 0; i < 3; ++i) {
        const QString title = text(copyTicks[i].title);
        m_dragTicks[i] = new QCheckBox(title, this);
        m_dragTicks[i]->setObjectName(QStringLiteral("drag%1Tick").arg(QLatin1String(copyTicks[i].title)));
        layout.place(m_dragTicks[i], x0 + i * q, row13, 80, 18);
        m_clipboardTicks[i] = new QCheckBox(title, this);
        m_clipboardTicks[i]->setObjectName(QStringLiteral("clipboard%1Tick").arg(QLatin1String(copyTicks[i].title)));
        layout.place(m_clipboardTicks[i], x0 + i * q, row14, 80, 18);
    }
    m_dragType = popup(imageTypes, x0 + 2 * q + 80, row13, 80, 22, "imageTypePopupDragAndDrop");
    m_clipboardType = popup(imageTypes, x0 + 2 * q + 80, row13 - 30, 80, 22, "imageTypePopupClipboard");

    layout.place(TRSettingsPaneLayout::separator(this), 12, sep15, w - 24, 2);
    layout.placeLabel(templateLabel, row16 + (22 - 17) / 2.0);
    m_template = new QLineEdit(this);
    m_template->setObjectName(QStringLiteral("fileTemplateField"));
    layout.place(m_template, lw + 10, row16, cw, 22);
    m_applyTemplate = check(text("Apply template to opened files"), row17, cw, 18, "applyTemplateForFilesCheck");
    layout.place(templateTip, templateTipX, row18, w - 12 - templateTipX, templateTipHeight);

    layout.place(TRSettingsPaneLayout::separator(this), 12, sep19, w - 24, 2);
    m_reset = new QPushButton(text("Reset all settings"), this);
    m_reset->setObjectName(QStringLiteral("resetDefaultsButton"));
    layout.place(m_reset, lw - 4, row20, 190, 25);
    layout.place(resetTip, lw - 50, row21, w - 12 - (lw - 50), resetTipHeight);

    TRAdvancedSettingsItem& advanced = *m_env.pane.settings.advanced();
    connect(m_fileFormat, &QComboBox::activated, this, [this, &advanced](int index) {
        advanced.setImageFileFormat(std::uint8_t(index));
        m_jpegQuality->setEnabled(index != TRAdvancedSettingsItem::PNG);
        edited();
    });
    connect(m_jpegQuality, &QSlider::valueChanged, this, [this, &advanced](int value) {
        advanced.setJpegQuality(std::uint64_t(value));
        updateLabel(m_jpegLabel, QStringLiteral("JPEG Quality"), value, true);
        edited();
    });
    connect(m_alwaysSave, &QCheckBox::clicked, this, [this, &advanced](bool on) {
        advanced.setAlwaysSave(on);
        edited();
    });
    if (m_shrinkRetina)
        connect(m_shrinkRetina, &QCheckBox::clicked, this, [this, &advanced](bool on) {
            advanced.setShrinkRetina(on);
            edited();
        });
    connect(m_screenshotsOnly, &QCheckBox::clicked, this, [this, &advanced](bool on) {
        advanced.setSyncScreenshotsOnly(on);
        edited();
    });
    connect(m_videoFormat, &QComboBox::activated, this, [this, &advanced](int index) {
        advanced.setVideoFileFormat(std::uint8_t(index));
        edited();
    });
    connect(m_gifFps, &QSlider::valueChanged, this, [this, &advanced](int value) {
        advanced.setGifFPS(std::uint64_t(value));
        updateLabel(m_gifFpsLabel, QStringLiteral("GIF FPS"), value, false);
        edited();
    });
    connect(m_gifQuality, &QSlider::valueChanged, this, [this, &advanced](int value) {
        advanced.setGifQuality(std::uint64_t(value));
        updateLabel(m_gifQualityLabel, QStringLiteral("GIF quality"), value, true);
        edited();
    });
    connect(m_alwaysSaveMovie, &QCheckBox::clicked, this, [this, &advanced](bool on) {
        advanced.setAlwaysSaveMovie(on);
        edited();
    });
    for (int i = 0; i < 3; ++i) {
        const int bit = copyTicks[i].bit;
        connect(m_clipboardTicks[i], &QCheckBox::clicked, this,
                [this, bit](bool on) { copyTickChange(true, bit, on); });
        connect(m_dragTicks[i], &QCheckBox::clicked, this, [this, bit](bool on) { copyTickChange(false, bit, on); });
    }
    // The image forms are written at once.
    connect(m_clipboardType, &QComboBox::activated, this, [this, &advanced](int index) {
        advanced.setCopyImageFormat(std::uint8_t(index));
        m_env.pane.settings.flushSettings();
    });
    connect(m_dragType, &QComboBox::activated, this, [this, &advanced](int index) {
        advanced.setDragAndDropImageFormat(std::uint8_t(index));
        m_env.pane.settings.flushSettings();
    });
    connect(m_template, &QLineEdit::textEdited, this, [this, &advanced](const QString& text) {
        // Stored as typed, the empty text too: the saving side falls back to its default name.
        m_templateModified = true;
        advanced.setFilenameTemplate(text);
        edited();
    });
    connect(m_applyTemplate, &QCheckBox::clicked, this, [this, &advanced](bool on) {
        advanced.setApplyTemplateToOpenedFiles(on);
        edited();
    });
    connect(m_reset, &QPushButton::clicked, this, [this] { resetAllDefaultSettings(); });
}

void TRSettingsAdvancedView::edited()
{
    if (m_env.pane.startFlushTimer)
        m_env.pane.startFlushTimer();
}

void TRSettingsAdvancedView::updateLabel(QLabel* label, const QString& key, qint64 value, bool percent)
{
    QString title = TRStrings::text(TRSettingsPaneLayout::table(), key);
    if (title.isEmpty())
        title = QStringLiteral("Value");
    const qsizetype colon = title.indexOf(QLatin1Char(':'));
    if (colon >= 0)
        title.truncate(colon);
    label->setText(QStringLiteral("%1: %2%3").arg(title).arg(value).arg(percent ? QStringLiteral("%") : QString()));
    // Right edge at the label column, same y.
    const int w = label->sizeHint().width();
    label->setGeometry(int(m_labelColumn) - w, label->y(), w, label->height());
}

void TRSettingsAdvancedView::restore()
{
    m_templateModified = false;
    restoreImageSettings();
    restoreVideoSettings();
    restorePasteboardSettings();
    restoreFilenameSettings();
    restoreiCloudSettings();
}

void TRSettingsAdvancedView::restoreImageSettings()
{
    const TRAdvancedSettingsItem& advanced = *m_env.pane.settings.advanced();
    {
        const QSignalBlocker blocker(m_jpegQuality);
        m_jpegQuality->setValue(int(advanced.jpegQuality()));
    }
    updateLabel(m_jpegLabel, QStringLiteral("JPEG Quality"), m_jpegQuality->value(), true);
    m_fileFormat->setCurrentIndex(advanced.imageFileFormat());
    m_jpegQuality->setEnabled(advanced.imageFileFormat() != TRAdvancedSettingsItem::PNG);
    if (m_shrinkRetina)
        m_shrinkRetina->setChecked(advanced.shrinkRetina());
    m_alwaysSave->setChecked(advanced.alwaysSave());
}

void TRSettingsAdvancedView::restoreVideoSettings()
{
    const TRAdvancedSettingsItem& advanced = *m_env.pane.settings.advanced();
    {
        const QSignalBlocker fps(m_gifFps);
        const QSignalBlocker quality(m_gifQuality);
        m_gifFps->setValue(int(advanced.gifFPS()));
        m_gifQuality->setValue(int(advanced.gifQuality()));
    }
    updateLabel(m_gifQualityLabel, QStringLiteral("GIF quality"), m_gifQuality->value(), true);
    updateLabel(m_gifFpsLabel, QStringLiteral("GIF FPS"), m_gifFps->value(), false);
    m_videoFormat->setCurrentIndex(advanced.videoFileFormat());
    m_alwaysSaveMovie->setChecked(advanced.alwaysSaveMovie());
}

void TRSettingsAdvancedView::restorePasteboardSettings()
{
    const TRAdvancedSettingsItem& advanced = *m_env.pane.settings.advanced();
    const int copy = advanced.getClipboardCopyFlags();
    const int drag = advanced.getDragAndDropCopyFlags();
    for (int i = 0; i < 3; ++i) {
        m_clipboardTicks[i]->setChecked(copy & copyTicks[i].bit);
        m_dragTicks[i]->setChecked(drag & copyTicks[i].bit);
    }
    m_clipboardType->setEnabled(copy & TRAdvancedSettingsItem::CopyImage);
    m_dragType->setEnabled(drag & TRAdvancedSettingsItem::CopyImage);
    m_clipboardType->setCurrentIndex(advanced.copyImageFormat());
    m_dragType->setCurrentIndex(advanced.dragAndDropImageFormat());
}

void TRSettingsAdvancedView::restoreFilenameSettings()
{
    const TRAdvancedSettingsItem& advanced = *m_env.pane.settings.advanced();
    m_template->setText(advanced.filenameTemplate());
    m_applyTemplate->setChecked(advanced.applyTemplateToOpenedFiles());
}

void TRSettingsAdvancedView::restoreiCloudSettings()
{
    const TRAdvancedSettingsItem& advanced = *m_env.pane.settings.advanced();
    m_icloud->setCurrentIndex(std::min<int>(advanced.icloudActions(), m_icloud->count() - 1));
    m_screenshotsOnly->setChecked(advanced.syncScreenshotsOnly());
    m_screenshotsOnly->setEnabled(advanced.icloudActions() != 0);
}

void TRSettingsAdvancedView::copyTickChange(bool clipboard, int bit, bool on)
{
    TRAdvancedSettingsItem& advanced = *m_env.pane.settings.advanced();
    const int stored = clipboard ? advanced.getClipboardCopyFlags() : advanced.getDragAndDropCopyFlags();
    // The box's state is the bit's: turning it off removes the bit whatever was stored.
    const int flags = on ? (stored | bit) : (stored & ~bit);
    if (bit == TRAdvancedSettingsItem::CopyImage)
        imageTypePopup(clipboard)->setEnabled(on);
    if (clipboard)
        advanced.setClipboardCopyFlags(std::uint8_t(flags));
    else
        advanced.setDragAndDropCopyFlags(std::uint8_t(flags));
    m_env.pane.settings.flushSettings();
}

void TRSettingsAdvancedView::resetAllDefaultSettings()
{
    // Every account is signed out and every choice lost: the user says so first.
    if (!m_env.confirmReset(this))
        return;
    TRSettingsManager& settings = m_env.pane.settings;
    if (m_env.beforeReset)
        m_env.beforeReset();
    settings.resetDefaultSettings();
    if (m_env.afterReset)
        m_env.afterReset();
    // The autostart entry follows the reset choice, so the program no longer starts at login.
    settings.setStartAtLoginEnabled(settings.startAtLaunch());
    if (m_env.pane.notifications)
        m_env.pane.notifications->post(refreshLogoutUi);
    restore();
    m_env.resetDone(this);
}
