#pragma once

class QString;
class TRUserAlerts;

// A new message in the desktop's mail program with `body` and the file at `attachment`
// (xdg-email); when no mail program could be started, the user hears so.
void trComposeEmail(const QString& body, const QString& attachment, TRUserAlerts& alerts);
