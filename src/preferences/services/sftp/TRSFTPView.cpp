#include "preferences/services/sftp/TRSFTPView.h"

#include "foundation/TRError.h"
#include "foundation/TRSafeFile.h"
#include "settings/TRAccountsSettingItem.h"
#include "settings/TRSettingsManager.h"
#include "upload/TRUploadEnvironment.h"
#include "upload/TRUploadNotices.h"
#include "upload/services/sftp/TRUploadSFTPHandler.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>

namespace {
TRServerSettingsView::Variant sftpVariant(TRAccountPageParts& parts)
{
    TRServerSettingsView::Variant variant;
    variant.name = QStringLiteral("SFTP");
    variant.portPlaceholder = QStringLiteral("22");
    variant.emptyFolderIsRoot = true;
    TRSettingsManager* settings = &parts.settings;
    const TRUploadEnvironment* uploads = &parts.uploads;
    variant.account = [settings] { return std::static_pointer_cast<TRServerAccount>(settings->accounts()->sftp()); };
    variant.makeTestHandler = [uploads]() -> std::shared_ptr<TRUploadConnectionHandler> {
        return TRServerHandler::make<TRUploadSFTPHandler>(nullptr, *uploads, nullptr);
    };
    return variant;
}

QString chooseKeyFile(QWidget* parent, const QString& startFolder)
{
    return QFileDialog::getOpenFileName(parent, QString(), startFolder);
}
} // namespace

TRSFTPView::TRSFTPView(TRAccountPageParts parts, QSize size, QWidget* parent, KeyChooser chooser)
    : TRServerSettingsView(parts, sftpVariant(parts), size, parent)
    , m_keyButton(new QPushButton(this))
    , m_chooser(chooser ? std::move(chooser) : KeyChooser(chooseKeyFile))
{
    m_keyButton->setObjectName(QStringLiteral("usePrivateKeyButton"));
    const QRect port = portField()->geometry();
    const int x = port.right() + 7;
    m_keyButton->setGeometry(x, port.y(), width() - 40 - x, port.height());
    connect(m_keyButton, &QPushButton::clicked, this, [this] { usePrivateKey(); });
    reloadExtras();
}

void TRSFTPView::reloadExtras()
{
    const auto account = parts().settings.accounts()->sftp();
    const bool key = account->hasPrivateKey();
    const bool ru = parts().russian;
    m_keyButton->setText(key ? (ru ? QStringLiteral("Удалить ключ") : QStringLiteral("Remove key"))
                             : (ru ? QStringLiteral("Ключ") : QStringLiteral("Use key")));
    passField()->setEnabled(!key);
}

void TRSFTPView::usePrivateKey()
{
    const auto account = parts().settings.accounts()->sftp();
    const QString keyFile = TRUploadSFTPHandler::keyFile(parts().settings.settingsDir());
    if (account->hasPrivateKey()) {
        account->setHasPrivateKey(false);
        QFile::remove(keyFile);
        writeSettings();
        return reloadExtras();
    }
    const QString chosen = m_chooser(this, QDir::homePath() + QStringLiteral("/.ssh/"));
    if (chosen.isEmpty())
        return;
    // Only a key that was copied whole is used: otherwise the password stays.
    QFile source(chosen);
    TRError error;
    bool copied = false;
    if (source.open(QIODevice::ReadOnly)) {
        const QByteArray key = source.readAll();
        copied = QDir().mkpath(QFileInfo(keyFile).absolutePath())
                 && TRSafeFile::writeReplacing(keyFile, key, &error, 0600);
    } else {
        error.description = source.errorString();
    }
    if (!copied) {
        if (TRUploadNotices* notices = parts().notices ? parts().notices() : nullptr)
            notices->showTextMessage(parts().russian
                                         ? QStringLiteral("Ключ не скопирован: %1").arg(error.description)
                                         : QStringLiteral("The key could not be copied: %1").arg(error.description));
        return;
    }
    account->setHasPrivateKey(true);
    writeSettings();
    reloadExtras();
}
