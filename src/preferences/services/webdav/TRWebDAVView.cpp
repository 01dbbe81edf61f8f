#include "preferences/services/webdav/TRWebDAVView.h"

#include "settings/TRAccountsSettingItem.h"
#include "settings/TRSettingsManager.h"
#include "upload/TRUploadEnvironment.h"
#include "upload/services/webdav/TRUploadWebDAVHandler.h"

namespace {
TRServerSettingsView::Variant webDAVVariant(TRAccountPageParts& parts)
{
    TRServerSettingsView::Variant variant;
    variant.name = QStringLiteral("WebDAV");
    variant.portPlaceholder = QStringLiteral("80");
    variant.emptyFolderIsRoot = true;
    variant.hostNote = parts.russian
                           ? QStringLiteral("Адрес без http:// или https:// открывается по https://; для сервера без "
                                            "шифрования впишите http://.")
                           : QStringLiteral("A host without http:// or https:// is reached over https://; type "
                                            "http:// for a server without encryption.");
    TRSettingsManager* settings = &parts.settings;
    const TRUploadEnvironment* uploads = &parts.uploads;
    variant.account
        = [settings] { return std::static_pointer_cast<TRServerAccount>(settings->accounts()->webDAV()); };
    variant.makeTestHandler = [uploads]() -> std::shared_ptr<TRUploadConnectionHandler> {
        return TRServerHandler::make<TRUploadWebDAVHandler>(nullptr, *uploads, nullptr);
    };
    return variant;
}
} // namespace

TRWebDAVView::TRWebDAVView(TRAccountPageParts parts, QSize size, QWidget* parent)
    : TRServerSettingsView(parts, webDAVVariant(parts), size, parent)
{
}
