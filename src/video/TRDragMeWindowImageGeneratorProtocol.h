#pragma once

#include <QImage>
#include <QString>

#include <functional>

// What the drag-out handle asks of the window it serves (the video viewer): the name of the
// file a drop creates, the file itself, and shrinking into a miniature while the drag is
// outside the program and coming back when it ends.
class TRDragMeWindowImageGeneratorProtocol {
public:
    virtual ~TRDragMeWindowImageGeneratorProtocol() = default;

    // The picture of the movie at the current time.
    virtual QImage getCurrentFrameImage() = 0;
    // The file name to create, with its extension.
    virtual QString getMovieTitle() const = 0;
    // Writes the kept part in the chosen format to exactly the path; written tells whether a
    // complete file is there (the user was told when not).
    virtual void saveVideoToPath(const QString& path, std::function<void(bool written)> done) = 0;
    // The drag left the program: shrink to the miniature.
    virtual void minimize() = 0;
    // The drag was cancelled: back at full size, in front.
    virtual void deminimize() = 0;
    // The drop took the file: back to full size and gone.
    virtual void deminimizeAndClose() = 0;
};
