#include "preferences/TRSettingsGeneralView.h"

#include "preferences/TRHightLighedPopupButton.h"

#include "foundation/TRAnalytics.h"
#include "foundation/TRNotificationCenter.h"
#include "foundation/TRStrings.h"
#include "platform/TRExternalEditorList.h"
#include "preferences/TRSettingsPaneLayout.h"
#include "settings/TRSettingsManager.h"

#include <QCheckBox>
#include <QComboBox>
#include <QTimer>
#include <QFileDialog>
#include <QFrame>
#include <QIcon>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QUrl>

namespace {

QString chooseDesktopEntry(QWidget* parent)
{
    const bool russian = TRStrings::getSystemLanguage() == 1;
    return QFileDialog::getOpenFileName(
        parent, russian ? QStringLiteral("Выбрать приложение") : QStringLiteral("Choose application"),
        QStringLiteral("/usr/share/applications"), QStringLiteral("Desktop entries (*.desktop)"));
}

} // namespace

TRSettingsGeneralView::TRSettingsGeneralView(Environment environment, QSize size, QWidget* parent)
    : TRSettingsPane(parent)
    , m_env(std::move(environment))
{
    setObjectName(QStringLiteral("GeneralPane"));
    if (!m_env.chooseApplication)
        m_env.chooseApplication = chooseDesktopEntry;
    setFixedSize(size.width(), paneHeight);
    populateComponents();
    // "Check for short links" follows every write of the settings.
    if (m_env.pane.notifications)
        m_env.pane.notifications->addObserver(
            TRNotificationName::checkForShortLinks, this,
            [this](const QString&, const QObject*, const QVariantMap&) { checkShortLinks(); });
    restore();
}

QString TRSettingsGeneralView::text(const QString& key) const
{
    return TRStrings::text(TRSettingsPaneLayout::table(), key);
}

void TRSettingsGeneralView::populateComponents()
{
    const TRSettingsPaneLayout layout(width(), height());
    const double x0 = layout.controlsX();
    const double cw = layout.controlsWidth();
    const double popupWidth = 0.45 * width() + 40;
    auto label = [&](const QString& key, double y) {
        auto* l = TRSettingsPaneLayout::label(text(key), this);
        layout.placeLabel(l, y);
        return l;
    };
    auto check = [&](const QString& title, double y, const char* name) {
        auto* box = new QCheckBox(title, this);
        box->setObjectName(QLatin1String(name));
        layout.place(box, x0, y, cw, 18);
        return box;
    };

    label(QStringLiteral("After screenshot"), 219.5);
    m_afterShot = new QComboBox(this);
    m_afterShot->setObjectName(QStringLiteral("afterScreenshotSelector"));
    m_afterShot->addItems({TRStrings::format(TRSettingsPaneLayout::table(), QStringLiteral("Open Tavrilen editor"),
                                             {m_env.pane.productName}),
                           text(QStringLiteral("Save screenshot")), text(QStringLiteral("Upload screenshot tavrilen")),
                           text(QStringLiteral("Open external editor")), text(QStringLiteral("Copy to clipboard"))});
    layout.place(m_afterShot, x0, 210, popupWidth, 32);

    m_soundEffects = check(text(QStringLiteral("Sound effects")), 193, "soundEffectsButton");

    label(QStringLiteral("After upload"), 170.5);
    m_afterUpload = new TRHightLighedPopupButton(this);
    m_afterUpload->setObjectName(QStringLiteral("afterUploadSelector"));
    m_afterUpload->addItems({text(QStringLiteral("Do not copy")), text(QStringLiteral("Copy site link")),
                             text(QStringLiteral("Copy direct image link")),
                             text(QStringLiteral("Copy to clipboard"))});
    layout.place(m_afterUpload, x0, 161, popupWidth, 32);

    m_openInBrowser = check(text(QStringLiteral("Open in browser")), 145, "openInBrowserCheck");
    m_shortLinks = check(text(QStringLiteral("Short links")), 121, "shortLinksCheck");
    layout.place(TRSettingsPaneLayout::separator(this), 12, 115, width() - 24, 2);

    label(QStringLiteral("External Image Editor"), 86.5);
    m_editor = new QComboBox(this);
    m_editor->setObjectName(QStringLiteral("externalEditorSelector"));
    layout.place(m_editor, x0, 77, cw, 32);
    layout.place(TRSettingsPaneLayout::separator(this), 12, 69, width() - 24, 2);

    label(QStringLiteral("At System Launch"), 45);
    m_startAtLogin = check(
        TRStrings::format(TRSettingsPaneLayout::table(), QStringLiteral("Start Tavrilen"), {m_env.pane.productName}),
        45, "atSystemStartCheck");

    m_about = new QPushButton(
        TRStrings::format(TRSettingsPaneLayout::table(), QStringLiteral("About Tavrilen"), {m_env.pane.productName}),
        this);
    m_about->setObjectName(QStringLiteral("aboutTavrilenButton"));
    const double aboutWidth = m_about->sizeHint().width() + 10;
    layout.place(m_about, (width() - aboutWidth) / 2, 6, aboutWidth, 33);

    TRSettingsManager& settings = m_env.pane.settings;
    connect(m_afterShot, &QComboBox::activated, this, [this, &settings](int index) {
        settings.setAfterShot(std::uint8_t(index));
        edited();
    });
    connect(m_afterUpload, &QComboBox::activated, this, [this, &settings](int index) {
        settings.setAfterUploadCopyLink(std::uint8_t(index));
        edited();
    });
    connect(m_openInBrowser, &QCheckBox::clicked, this, [this, &settings](bool on) {
        settings.setAfterUploadOpenBrowser(on);
        edited();
    });
    connect(m_shortLinks, &QCheckBox::clicked, this, [this, &settings](bool on) {
        settings.setShortLinks(on);
        edited();
    });
    connect(m_soundEffects, &QCheckBox::clicked, this, [this, &settings](bool on) {
        // The usage event goes before the setting is stored.
        if (m_env.analytics)
            m_env.analytics->preferencesGeneralSoundEffects(on);
        settings.setSoundEffects(on);
        edited();
    });
    connect(m_startAtLogin, &QCheckBox::clicked, this, [this, &settings](bool on) {
        // The autostart entry logs its own failure; the choice is stored either way.
        settings.setStartAtLoginEnabled(on);
        settings.setStartAtLaunch(on);
        edited();
    });
    connect(m_editor, &QComboBox::activated, this, [this](int index) { editorSelectorSelectionChanged(index); });
    connect(m_about, &QPushButton::clicked, this, [this] {
        if (m_env.analytics)
            m_env.analytics->preferencesGeneralAboutApp();
        if (m_env.showAbout)
            m_env.showAbout();
    });
}

void TRSettingsGeneralView::edited()
{
    if (m_env.pane.startFlushTimer)
        m_env.pane.startFlushTimer();
}

void TRSettingsGeneralView::restore()
{
    m_restoring = true;
    restoreSoundEffects();
    restoreStartAtLaunch();
    restoreEditorInfo();
    restoreShotSettings();
    m_restoring = false;
}

void TRSettingsGeneralView::restoreSoundEffects()
{
    m_soundEffects->setChecked(m_env.pane.settings.soundEffects());
}

void TRSettingsGeneralView::restoreStartAtLaunch()
{
    m_startAtLogin->setChecked(m_env.pane.settings.startAtLaunch());
}

void TRSettingsGeneralView::restoreEditorInfo()
{
    const QSignalBlocker blocker(m_editor);
    m_editor->clear();
    if (!m_env.editors)
        return;
    const auto& editors = m_env.editors().editors();
    for (int i = 0; i < editors.size(); ++i)
        m_editor->addItem(QIcon::fromTheme(editors[i].icon), editors[i].name, i);
    const QString stored = m_env.pane.settings.externalEditorBundleName();
    int selected = -1;
    for (int i = 0; i < editors.size() && selected < 0; ++i)
        if (!stored.isEmpty() && editors[i].path == stored)
            selected = i;
    // Another entry of the same application (same name) stands for the stored one.
    if (selected < 0)
        if (const auto entry = TRExternalEditorList::editorForPath(stored))
            for (int i = 0; i < editors.size() && selected < 0; ++i)
                if (editors[i].name == entry->name)
                    selected = i;
    m_editor->insertSeparator(m_editor->count());
    m_editor->addItem(text(QStringLiteral("Choose application")), int(editors.size()));
    m_editor->setCurrentIndex(selected);
}

void TRSettingsGeneralView::restoreShotSettings()
{
    TRSettingsManager& settings = m_env.pane.settings;
    // 5 and 6 (team uploads, chosen elsewhere) show as the last item.
    m_afterShot->setCurrentIndex(std::min<int>(settings.afterShot(), m_afterShot->count() - 1));
    m_afterUpload->setCurrentIndex(std::min<int>(settings.afterUploadCopyLink(), m_afterUpload->count() - 1));
    m_openInBrowser->setChecked(settings.afterUploadOpenBrowser());
    m_shortLinks->setChecked(settings.shortLinks());
    checkShortLinks();
}

void TRSettingsGeneralView::checkShortLinks()
{
    const QString base = m_env.pane.settings.accounts()->s3()->baseURL().value_or(QString()).toLower();
    const QString domain = m_env.shortLinkDomain.toLower();
    // Links on a host whose links are short already are never shortened: the check says so,
    // and the stored choice stays for a later base address.
    if (!base.isEmpty() && !domain.isEmpty() && base.contains(domain)) {
        m_shortLinks->setChecked(false);
        m_shortLinks->setEnabled(false);
    } else {
        m_shortLinks->setEnabled(true);
        m_shortLinks->setChecked(m_env.pane.settings.shortLinks());
    }
}

void TRSettingsGeneralView::editorSelectorSelectionChanged(int index)
{
    if (!m_env.editors || index < 0)
        return;
    TRExternalEditorList& list = m_env.editors();
    const int tag = m_editor->itemData(index).toInt();
    QString path;
    if (tag < list.editors().size()) {
        path = list.editors()[tag].path;
    } else {
        const QString chosen = m_env.chooseApplication(this);
        // Cancelled, or not an application: nothing is stored.
        if (chosen.isEmpty() || !list.setCustomEditor(chosen))
            return;
        path = list.editors().back().path;
    }
    m_env.pane.settings.setExternalEditorBundleName(path);
    restoreEditorInfo();
    edited();
    if (m_env.pane.notifications) {
        m_env.pane.notifications->post(updateExternalImage);
        m_env.pane.notifications->post(changeExternalEditor);
    }
}

void TRSettingsGeneralView::highLightSelectedAcc()
{
    // For a moment: the window opened here for the after-upload choice.
    m_afterUpload->hightlight();
    QTimer::singleShot(highlightMs, m_afterUpload, [this] { disableHighlight(); });
}

void TRSettingsGeneralView::disableHighlight()
{
    m_afterUpload->disableHightlight();
}
