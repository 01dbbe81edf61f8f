#include "editor/TRImageEditorEntry.h"

#include "editor/TRVelmoraLogger.h"

#include <QtGlobal>

namespace {
std::unique_ptr<TRImageEditorLink> makeImageEditor(TRImageEditor::Environment environment, TRLogManager& log,
                                                   std::function<QStringList()> configuredFonts)
{
    environment.fontPaths = [configuredFonts = std::move(configuredFonts)] {
        return TRImageEditor::fontPaths(configuredFonts ? configuredFonts() : QStringList());
    };
    environment.logger = std::make_shared<TRVelmoraLogger>(log);
    return std::make_unique<TRImageEditor>(std::move(environment));
}
} // namespace

extern "C" Q_DECL_EXPORT const TRImageEditorFunctions* tavrilenImageEditor()
{
    static const TRImageEditorFunctions functions{&makeImageEditor};
    return &functions;
}
