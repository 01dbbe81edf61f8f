#pragma once

#include "platform/TRKeychain.h"

#include <optional>

// The order in which account records fill their keychain-backed items: the item is marked in
// use first, so that it is written with the record; a value the keyring refuses leaves the mark
// as it was, so a record never looks configured without its secret.
namespace TRAccountFields {

template<class Item> TRKeychain::Result setSecret(Item& item, const std::optional<QString>& secret)
{
    const bool wasNull = item.isNull();
    item.setIsNull(false);
    const TRKeychain::Result result = item.setPassword(secret);
    if (!result.ok())
        item.setIsNull(wasNull);
    return result;
}

template<class Item> TRKeychain::Result setUser(Item& item, const std::optional<QString>& name)
{
    const bool wasNull = item.isNull();
    item.setIsNull(false);
    const TRKeychain::Result result = item.setUserName(name);
    if (!result.ok())
        item.setIsNull(wasNull);
    return result;
}

} // namespace TRAccountFields
