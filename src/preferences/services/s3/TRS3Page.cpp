// The Amazon S3 page joins the Account pane.
#include "preferences/TRBackSFTPView.h"
#include "preferences/services/TRServicePageTable.h"
#include "preferences/services/s3/TRS3SettingsView.h"

#include <QPushButton>

namespace {
QWidget* trMakeS3Page(const TRServicePageSources& sources, QSize size, QWidget* parent)
{
    auto* page = new TRS3SettingsView(sources.parts, size, parent);
    // In the pane the frame has the one "Clear" button: it clears this page.
    if (auto* frame = dynamic_cast<TRBackSFTPView*>(parent)) {
        frame->setClearAction([page] { page->clearAction(); });
        page->clearButton()->hide();
    }
    return page;
}
} // namespace

static const TRServicePageRegistration trS3PageRegistration(u"s3", &trMakeS3Page);
