#include "settings/accounts/TRAccountProtocol.h"

std::optional<TRError> TRAccountProtocol::legacyRestoreFromString(const QString& line)
{
    Q_UNUSED(line);
    return TRError{QStringLiteral("TRAccountProtocol"), 1, QStringLiteral("not handled"), {}};
}

TRError TRAccountProtocol::wrongHostError()
{
    return TRError{QStringLiteral("TRAccountProtocol"),
                   2,
                   QStringLiteral("Host in legacy settings file is wrong"),
                   {{QStringLiteral("name"), QStringLiteral("Wrong host")}}};
}
