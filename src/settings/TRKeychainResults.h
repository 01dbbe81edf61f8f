#pragma once

#include "platform/TRKeychain.h"

#include <functional>

// Small helpers for the answers of the keyring, shared by the keychain-backed setting items
// and the account records.
namespace TRKeychainResults {

TRKeychain::Result ok();
// The answer of a call on the keyring, or "no keyring" when there is none to call.
TRKeychain::Result orNoKeyring(TRKeychain* keychain, const std::function<TRKeychain::Result(TRKeychain&)>& call);
// True when the keyring answered (found or not): nothing was refused.
bool isDone(const TRKeychain::Result& result);

} // namespace TRKeychainResults
