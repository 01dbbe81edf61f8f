#pragma once

#include "preferences/TRSettingsPane.h"
#include "preferences/TRSettingsPaneEnvironment.h"

#include <functional>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSlider;

// The Advanced pane: image and movie formats and their quality, always saving, what copy and
// drag and drop carry, the file-name template, and resetting every setting. Every change is
// stored at once and written a while after the last one.
class TRSettingsAdvancedView : public TRSettingsPane {
public:
    struct Environment {
        TRSettingsPaneEnvironment pane;
        // Asks before every setting is reset: true to go on. By default a question the user
        // answers.
        std::function<bool(QWidget* parent)> confirmReset = {};
        // Tells the user the settings were reset. By default a message with one button.
        std::function<void(QWidget* parent)> resetDone = {};
        // Around a reset: the system's grabs of the old hot keys are let go before, and the
        // reset keys are taken after. May be empty.
        std::function<void()> beforeReset = {};
        std::function<void()> afterReset = {};
        // The largest pixel ratio of the screens: the Retina row shows only above 1.
        double largestScreenScale = 1.0;
    };

    // Posted after a reset: the accounts pane shows the maker's service signed out.
    static inline const QString refreshLogoutUi = QStringLiteral("refresh logout ui tavrilen");

    TRSettingsAdvancedView(Environment environment, QSize size, QWidget* parent = nullptr);
    ~TRSettingsAdvancedView() override;

    void restore() override;
    bool isTemplateModified() const { return m_templateModified; }
    void setIsTemplateModified(bool modified) { m_templateModified = modified; }

    // Resets every setting to its first-install value, after asking.
    void resetAllDefaultSettings();

    QComboBox* fileFormatSelector() const { return m_fileFormat; }
    QSlider* jpegQualitySlider() const { return m_jpegQuality; }
    QLabel* jpegQualityLabel() const { return m_jpegLabel; }
    QCheckBox* alwaysSaveToPicturesCheck() const { return m_alwaysSave; }
    QCheckBox* shrinkRetinaCheck() const { return m_shrinkRetina; }
    QComboBox* syncWithiCloud() const { return m_icloud; }
    QCheckBox* screenshotsOnly() const { return m_screenshotsOnly; }
    QComboBox* videoFormatSelector() const { return m_videoFormat; }
    QSlider* gifFpsSlider() const { return m_gifFps; }
    QLabel* gifFpsLabel() const { return m_gifFpsLabel; }
    QSlider* gifQualitySlider() const { return m_gifQuality; }
    QLabel* gifQualityLabel() const { return m_gifQualityLabel; }
    QCheckBox* alwaysSaveToMoviesCheck() const { return m_alwaysSaveMovie; }
    // The copy (clipboard) and drag rows: bit 1 "TIFF", 2 "URL", 4 "PathCopy".
    QCheckBox* copyTick(bool clipboard, int bit) const;
    QComboBox* imageTypePopup(bool clipboard) const { return clipboard ? m_clipboardType : m_dragType; }
    QLineEdit* fileTemplateField() const { return m_template; }
    QCheckBox* applyTemplateForFilesCheck() const { return m_applyTemplate; }
    QPushButton* resetDefaultsButton() const { return m_reset; }

private:
    void populateComponents();
    void restoreImageSettings();
    void restoreVideoSettings();
    void restorePasteboardSettings();
    void restoreFilenameSettings();
    void restoreiCloudSettings();
    void copyTickChange(bool clipboard, int bit, bool on);
    void updateLabel(QLabel* label, const QString& key, qint64 value, bool percent);
    void edited();

    Environment m_env;
    bool m_templateModified = false;
    QComboBox* m_fileFormat = nullptr;
    QSlider* m_jpegQuality = nullptr;
    QLabel* m_jpegLabel = nullptr;
    QCheckBox* m_alwaysSave = nullptr;
    QCheckBox* m_shrinkRetina = nullptr;
    QComboBox* m_icloud = nullptr;
    QCheckBox* m_screenshotsOnly = nullptr;
    QComboBox* m_videoFormat = nullptr;
    QSlider* m_gifFps = nullptr;
    QLabel* m_gifFpsLabel = nullptr;
    QSlider* m_gifQuality = nullptr;
    QLabel* m_gifQualityLabel = nullptr;
    QCheckBox* m_alwaysSaveMovie = nullptr;
    QCheckBox* m_clipboardTicks[3] = {};
    QCheckBox* m_dragTicks[3] = {};
    QComboBox* m_clipboardType = nullptr;
    QComboBox* m_dragType = nullptr;
    QLineEdit* m_template = nullptr;
    QCheckBox* m_applyTemplate = nullptr;
    QPushButton* m_reset = nullptr;
    double m_labelColumn = 0;
};
