#include "preferences/services/ftp/TRFTPView.h"

#include "settings/TRAccountsSettingItem.h"
#include "settings/TRSettingsManager.h"
#include "upload/TRUploadEnvironment.h"
#include "upload/services/ftp/TRUploadFTPHandler.h"

#include <QCheckBox>
#include <QLineEdit>

namespace {
TRServerSettingsView::Variant ftpVariant(TRAccountPageParts& parts)
{
    TRServerSettingsView::Variant variant;
    variant.name = QStringLiteral("FTP");
    variant.portPlaceholder = QStringLiteral("21");
    variant.emptyFolderIsRoot = false;
    variant.removeBlanks = true;
    TRSettingsManager* settings = &parts.settings;
    const TRUploadEnvironment* uploads = &parts.uploads;
    variant.account = [settings] { return std::static_pointer_cast<TRServerAccount>(settings->accounts()->ftp()); };
    variant.makeTestHandler = [uploads]() -> std::shared_ptr<TRUploadConnectionHandler> {
        return TRServerHandler::make<TRUploadFTPHandler>(nullptr, *uploads, nullptr);
    };
    return variant;
}
} // namespace

TRFTPView::TRFTPView(TRAccountPageParts parts, QSize size, QWidget* parent)
    : TRServerSettingsView(parts, ftpVariant(parts), size, parent)
    , m_passive(new QCheckBox(parts.russian ? QStringLiteral("Пассивный режим") : QStringLiteral("Use passive mode"),
                              this))
{
    m_passive->setObjectName(QStringLiteral("usePassiveCheck"));
    const QRect port = portField()->geometry();
    const int shift = parts.russian ? 35 : 25;
    const int x = port.right() + 1 + shift;
    m_passive->setGeometry(x, port.y(), width() - x - 4, port.height());
    connect(m_passive, &QCheckBox::clicked, this, [this](bool on) {
        this->parts().settings.accounts()->ftp()->setUsePassiveMode(on);
        writeSettings();
    });
    reloadExtras();
}

void TRFTPView::reloadExtras()
{
    m_passive->setChecked(parts().settings.accounts()->ftp()->usePassiveMode());
}
