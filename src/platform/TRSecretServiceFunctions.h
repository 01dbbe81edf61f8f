#pragma once

#include "platform/TRKeychain.h"

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

#include <functional>

// What the keyring module does with libsecret, as it hands it over on the first keyring call.
// Only that module links libsecret, so a tray program that has not touched the keyring yet does
// not map it.
struct TRSecretServiceFunctions {
    enum class Schema { Generic, Internet };
    // The item's attributes by name ("service", "account", "server", "port", ...), as text.
    using Attributes = QList<QPair<QByteArray, QString>>;

    TRKeychain::Result (*find)(Schema schema, const Attributes& attributes);
    TRKeychain::Result (*store)(Schema schema, const Attributes& attributes, const QString& label,
                                const QString& password);
    TRKeychain::Result (*remove)(Schema schema, const Attributes& attributes);
    void (*unlockAsync)(std::function<void(bool unlocked)> done);
};

// The module's one exported function: the table, filled once.
inline constexpr char trSecretServiceEntryName[] = "tavrilenKeyring";
