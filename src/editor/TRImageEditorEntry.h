#pragma once

#include "editor/TRImageEditor.h"

#include <QStringList>

#include <functional>
#include <memory>

class TRLogManager;

// The editor library's functions, handed to the program the first time it needs the editor: the
// library brings the engine, OpenGL and printing, none of which a program waiting in the tray
// needs.
struct TRImageEditorFunctions {
    // The editor over the program's parts, with the engine's log reports made here (the engine
    // brings its own editing states). `environment`'s logger and fontPaths are filled in: the
    // fonts from the folders `configuredFonts` names.
    std::unique_ptr<TRImageEditorLink> (*make)(TRImageEditor::Environment environment, TRLogManager& log,
                                               std::function<QStringList()> configuredFonts);
};

inline constexpr char trImageEditorEntryName[] = "tavrilenImageEditor";
