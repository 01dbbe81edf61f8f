#pragma once

#include <QString>

// What the shell asks of the video viewer. The viewer plays this role once it is built; until
// then the shell is given none and leaves movies out.
class TRVideoViewerLink {
public:
    virtual ~TRVideoViewerLink() = default;

    // The viewer takes the movie and shows it.
    virtual void openVideo(const QString& path) = 0;
};
