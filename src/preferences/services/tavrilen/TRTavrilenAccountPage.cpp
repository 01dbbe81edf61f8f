// The maker's account page joins the Account pane.
#include "preferences/services/TRServicePageTable.h"
#include "preferences/services/tavrilen/TRTavrilenAccountView.h"

namespace {
QWidget* trMakeTavrilenAccountPage(const TRServicePageSources& sources, QSize size, QWidget* parent)
{
    // Without the maker's request queue the page could neither sign in nor register.
    return sources.parts.queue ? new TRTavrilenAccountView(sources.parts, size, parent) : nullptr;
}
} // namespace

static const TRServicePageRegistration trTavrilenAccountPageRegistration(u"tavrilen", &trMakeTavrilenAccountPage);
