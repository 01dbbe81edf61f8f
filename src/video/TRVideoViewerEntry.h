#pragma once

#include "video/TRVideoViewerAndSaver.h"
#include "video/TRVideoViewerLibrary.h"

#include <memory>

// The viewer library's functions, handed to the program the first time it opens a movie: the
// viewer, its timeline, the GIF converter, the save panel and the export menu, none of which a
// program waiting in the tray needs.
struct TRVideoViewerFunctions {
    // The viewer and its save panel over the program's parts; the window is made with the first
    // movie.
    std::unique_ptr<TRVideoViewerLibrary> (*make)(TRVideoViewerAndSaver::Environment environment);
};

inline constexpr char trVideoViewerEntryName[] = "tavrilenVideoViewer";
