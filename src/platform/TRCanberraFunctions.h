#pragma once

#include <canberra.h>

// The libcanberra calls the sound player makes, as the sound module hands them over on the first
// sound. Only that module links libcanberra (with Vorbis, Ogg, TDB and libltdl), so a program
// waiting in the tray does not map them.
struct TRCanberraFunctions {
    decltype(&ca_context_create) contextCreate;
    decltype(&ca_context_change_props) contextChangeProps;
    decltype(&ca_context_open) contextOpen;
    decltype(&ca_context_play) contextPlay;
    decltype(&ca_context_destroy) contextDestroy;
    decltype(&ca_strerror) strerror;
};

// The module's one exported function: the table, filled once.
inline constexpr char trCanberraEntryName[] = "tavrilenSound";
