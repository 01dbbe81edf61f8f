#pragma once

#include <QString>

#include <optional>

class TRSettingsManager;
class TRUserDefaults;

// Takes over what older versions kept in settings.cfg ("key::value" lines) and in the user
// defaults, and rebuilds the Amazon S3 account from its copy in the user defaults on a first
// installation. Fills the tree; saving is the settings manager's.
class TRLegacySettingsImport {
public:
    // Without user defaults only the lines are imported.
    TRLegacySettingsImport(TRSettingsManager& settings, TRUserDefaults* defaults);

    // Every line of the text (none: an unreadable file), then the old user defaults.
    void restoreLegacyFromString(const std::optional<QString>& text);
    // With "AWSSAVED" among the user defaults: the S3 account from "AK", "SV", "US", "BR",
    // "BN", "PS" and "BU", and Amazon S3 as the default upload service.
    void importS3FromUserDefaults();

private:
    void importLine(const QString& key, const QString& value, const QString& line);
    void importHotkey(const QString& key, const QString& value);
    void importUserDefaults();

    TRSettingsManager& m_settings;
    TRUserDefaults* m_defaults;
};
