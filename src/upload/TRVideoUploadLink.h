#pragma once

// The video viewer, as far as uploads need it: a finished upload of its movie marks the movie
// as uploaded (and lets the viewer remove a fresh recording nobody looks at). The viewer
// registers itself once it exists; until then instance() answers none.
class TRVideoUploadLink {
public:
    virtual ~TRVideoUploadLink() = default;

    virtual void videoUploadFinish() = 0;

    static TRVideoUploadLink* instance();
    static void setInstance(TRVideoUploadLink* viewer);
    // Whether the viewer exists.
    static bool isInited() { return instance() != nullptr; }
};
