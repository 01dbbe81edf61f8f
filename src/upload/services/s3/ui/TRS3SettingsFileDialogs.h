#pragma once

class QWidget;
class TRLogManager;
class TRNotificationCenter;
class TRSettingsManager;
class TRUploadNotices;

// The Save and Load flows of the S3 settings file: a file dialog, then the password (an empty
// one is refused with a warning and asked again), then the file. Saving writes a copy of the
// account; loading fills the account (the page then shows it, "update s3"). Failures are told
// to the user and logged.
class TRS3SettingsFileDialogs {
public:
    struct Parts {
        TRSettingsManager* settings = nullptr;
        TRLogManager* log = nullptr;
        TRNotificationCenter* notifications = nullptr;
        TRUploadNotices* notices = nullptr;
    };

    static void save(QWidget* parent, const Parts& parts);
    static void load(QWidget* parent, const Parts& parts);
};
