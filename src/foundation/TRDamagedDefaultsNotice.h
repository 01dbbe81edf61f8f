#pragma once

class TRLogManager;
class TRUserAlerts;
class TRUserDefaults;

// A user-defaults file with lines that could not be read was moved aside when it was opened: the
// error log and, once the event loop runs, the user hear where it was kept. Nothing when the file
// was whole.
void trReportDamagedDefaults(const TRUserDefaults& defaults, TRLogManager& log, TRUserAlerts& alerts);
