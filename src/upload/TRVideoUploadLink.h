#pragma once

#include <QString>

// The video viewer, as far as uploads need it: a finished upload of its movie marks the movie
// as uploaded (and lets the viewer remove a fresh recording nobody looks at). The program hands
// the viewer to the pipeline once the viewer exists.
class TRVideoUploadLink {
public:
    virtual ~TRVideoUploadLink() = default;

    // The upload of the file at the path finished; the viewer counts only its own uploads.
    virtual void videoUploadFinish(const QString& filePath) = 0;
};
