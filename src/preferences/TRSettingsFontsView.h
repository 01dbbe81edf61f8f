#pragma once

#include "preferences/TRSettingsPane.h"

#include <QMap>

#include <array>
#include <functional>
#include <optional>

class TRComboBox;
class TRFontsPreview;
class TRSettingsManager;

// The Fonts pane: the main font of the editor's text tool and up to three more it falls back
// to, each picked by name (typed or chosen from a list) in one of four boxes. The names are
// the desktop's font files and the editor's two own fonts; a preview shows the font last
// chosen. Every choice is stored at once. The main font can never be emptied.
class TRSettingsFontsView : public TRSettingsPane {
public:
    static const QString defaultFont;
    static const QString defaultAltFont;

    struct Environment {
        TRSettingsManager& settings;
        // The desktop's font files.
        std::function<QStringList()> fontFiles;
        // The file of one of the editor's own fonts, if this desktop has it.
        std::function<std::optional<QString>(const QString& name)> shippedFontPath;
        // A setting was changed: it is written a moment later.
        std::function<void()> settingsChanged;
        bool russian = false;
    };

    TRSettingsFontsView(Environment environment, QSize size, QWidget* parent = nullptr);
    ~TRSettingsFontsView() override;

    void restore() override;
    // "Default settings": the editor's own two fonts, nothing more.
    void onResetButtonClick();
    int selectedFontsCount() const;

    // The name a font file is listed under: its file name without the last four characters
    // (the extension); none for a name too short to have one.
    static std::optional<QString> displayName(const QString& path);
    // Where the editor's own fonts are: installed with the program, else the desktop's copy of
    // the same design (DejaVu Sans Bold, Droid Sans Fallback).
    static std::optional<QString> shippedFontFile(const QString& name);

    // What the user sees: the names listed (sorted) and the four boxes.
    QStringList names() const;
    TRComboBox* comboBox(int index) const { return m_comboBoxes[std::size_t(index)]; }
    TRFontsPreview* preview() const { return m_fontPreview; }

private:
    void loadFonts();
    void populate(int width);
    void wire(TRComboBox* box, int index);
    QStringList freeNames() const;
    void refillComboBoxes();
    void choose(int index, const QString& name);
    void typing(int index, const QString& text);
    void endTyping(int index, const QString& text);
    void saveFonts();
    void showPreview(const QString& name);

    Environment m_env;
    // Name → file; grows with every scan, never emptied.
    QMap<QString, QString> m_fonts;
    std::array<TRComboBox*, 4> m_comboBoxes{};
    std::array<QString, 4> m_selectedFonts;
    bool m_isRestored = false;
    TRFontsPreview* m_fontPreview = nullptr;
};
