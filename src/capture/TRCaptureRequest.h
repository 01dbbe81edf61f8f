#pragma once

// What the owner of an area selection asks of the capture it makes. The selection keeps it for
// the owner to read back; Ctrl held at the release makes the capture timed.
struct TRCaptureRequest {
    // The picture goes to the upload whatever the after-capture setting says.
    bool uploadAfter = false;
    // The selection works on a still picture of the screens taken when it opens.
    bool frozen = false;
    // The capture waits for a four-second countdown and draws the pointer in.
    bool timed = false;
};
