#pragma once

#include "foundation/TRNotificationCenter.h"
#include "preferences/TRSettingsPane.h"
#include "preferences/TRSettingsPaneEnvironment.h"

#include <functional>

class QCheckBox;
class QComboBox;
class TRHightLighedPopupButton;
class QLabel;
class QPushButton;
class TRAnalytics;
class TRExternalEditorList;

// The General pane: what follows a capture and an upload, the external image editor, start at
// login and sound effects, and the About window. Every change is stored at once.
class TRSettingsGeneralView : public TRSettingsPane {
public:
    struct Environment {
        TRSettingsPaneEnvironment pane;
        // The applications offered as editors; made on first use and kept for the process.
        std::function<TRExternalEditorList&()> editors = {};
        // Shows the About window.
        std::function<void()> showAbout = {};
        // Usage events; may be null.
        const TRAnalytics* analytics = nullptr;
        // The host name whose links are short already (an S3 base address on it needs no
        // shortening); empty: none.
        QString shortLinkDomain = {};
        // Asks the user for a desktop entry of their own; empty when they cancel. By default a
        // file dialog in the desktop's applications folder.
        std::function<QString(QWidget* parent)> chooseApplication = {};
    };

    static constexpr int paneHeight = 248;
    // Notifications posted when the editor changes.
    static inline const QString updateExternalImage = QStringLiteral("update external image");
    static inline const QString changeExternalEditor = TRNotificationName::changeExternalEditor;

    TRSettingsGeneralView(Environment environment, QSize size, QWidget* parent = nullptr);

    void restore() override;

    QComboBox* afterScreenshotSelector() const { return m_afterShot; }
    TRHightLighedPopupButton* afterUploadSelector() const { return m_afterUpload; }
    // The after-upload choice highlighted for a moment (the window opens here for it), and back.
    static constexpr int highlightMs = 1500;
    void highLightSelectedAcc();
    void disableHighlight();
    QCheckBox* openInBrowserCheck() const { return m_openInBrowser; }
    QCheckBox* shortLinksCheck() const { return m_shortLinks; }
    QCheckBox* soundEffectsButton() const { return m_soundEffects; }
    QComboBox* externalEditorSelector() const { return m_editor; }
    QCheckBox* atSystemStartCheck() const { return m_startAtLogin; }
    QPushButton* aboutTavrilenButton() const { return m_about; }

private:
    void populateComponents();
    void restoreSoundEffects();
    void restoreStartAtLaunch();
    void restoreEditorInfo();
    void restoreShotSettings();
    void checkShortLinks();
    void editorSelectorSelectionChanged(int index);
    void edited();
    QString text(const QString& key) const;

    Environment m_env;
    QComboBox* m_afterShot = nullptr;
    TRHightLighedPopupButton* m_afterUpload = nullptr;
    QCheckBox* m_openInBrowser = nullptr;
    QCheckBox* m_shortLinks = nullptr;
    QCheckBox* m_soundEffects = nullptr;
    QComboBox* m_editor = nullptr;
    QCheckBox* m_startAtLogin = nullptr;
    QPushButton* m_about = nullptr;
    bool m_restoring = false;
};
