#pragma once

#include "settings/TRSettingItem.h"

#include <QStringList>

#include <array>

// The fonts of the editor's text tool: a main font and up to three more, each a font name and
// the path of its font file.
class TRFontsSettingsItem : public TRSettingItem {
public:
    using Slots = std::array<std::optional<QString>, 4>;

    explicit TRFontsSettingsItem(const QString& key);

    // Slots 0 and 1 back to the two default fonts; slots 2 and 3 stay as they are.
    void setDefaultSettings();
    // The font file paths in slot order, without absent or empty ones: what the editor loads.
    QStringList getCurrentPathes() const;

    Slots fonts() const;
    void setFonts(const Slots& names);
    Slots fontsPathes() const;
    void setFontsPathes(const Slots& paths);

    std::optional<QJsonValue> toJSONObject() const override;
    // Each of the eight keys replaces its slot: a string fills it, anything else or a missing
    // key empties it.
    void fromJSONObject(const QJsonValue& value) override;

    // The font file the program ships under the name, if installed.
    static std::optional<QString> bundledFontPath(const QString& name);

private:
    mutable std::mutex m_mutex;
    Slots m_fonts;
    Slots m_fontsPathes;
};
