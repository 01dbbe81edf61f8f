#pragma once

#include "foundation/TRLogManager.h"
#include "image/TRFileManager.h"
#include "settings/TRAdvancedSettingsItem.h"
#include "support/ManualScheduler.h"

#include <QImage>
#include <QStringList>

#include <memory>

// A file manager over folders of a fresh home, with its own settings, logs and clock.
class FileManagerFixture {
public:
    FileManagerFixture();
    ~FileManagerFixture();

    // The texts of the error log's "Reason" and the activity log's "Name", newest first.
    QStringList errorReasons() const;
    QStringList activities() const;
    // The names in a folder, hidden ones too.
    static QStringList namesIn(const QString& folder);
    static QByteArray readAll(const QString& path);
    static void writeFile(const QString& path, const QByteArray& data);

    // Noise over a gradient (JPEG wins) or one flat colour (PNG wins).
    static QImage noisyImage(int width, int height, quint32 seed = 7);
    static QImage flatImage(int width, int height, QColor color = QColor(40, 90, 160));

    QString home;
    QString saveDir;
    QString tmpDir;
    QString handedOutDir;
    QString moviesDir;
    QString unfinishedDir;
    tavrilen::test::ManualScheduler clock;
    std::unique_ptr<TRLogManager> log;
    std::shared_ptr<TRAdvancedSettingsItem> advanced;
    std::unique_ptr<TRFileManager> files;
};
