#include "foundation/TRCryptoModule.h"

#include "foundation/TRCryptoFunctions.h"
#include "foundation/TRModuleLoader.h"

const TRCryptoFunctions* TRCryptoModule::functions(QString* why)
{
    static TRModule<const TRCryptoFunctions> module(QStringLiteral(TAVRILEN_CRYPTO_MODULE), trCryptoEntryName);
    QString reason;
    const TRCryptoFunctions* table = module.get(&reason);
    if (!table && why)
        *why = QStringLiteral("The cryptography library could not be loaded: %1").arg(reason);
    return table;
}

QString TRCryptoModule::failure()
{
    QString why;
    if (!functions(&why))
        return why;
    return QStringLiteral("The cryptography library refused the operation");
}
