#pragma once

#include <QtGlobal>

#include <optional>

class TRX11Connection;

// Asks XFIXES to report every change of the selection's owner on the connection's root (a new
// owner, and an owner whose window or client went away), and sends the request. Gives the
// extension's first event code, or nothing when the server lacks XFIXES 1.0.
std::optional<quint8> watchSelectionOwner(TRX11Connection& x, quint32 selection);
