#pragma once

#include <QString>

#include <functional>
#include <memory>

class TRImage;

// The image saver of the editor window: a save panel that suggests a name, writes the image in
// the format the user picks and then calls back with the path. The editor plays this role once
// it is built; until then the callers are given none.
class TRImageSaverLink {
public:
    using Completion = std::function<void(const QString& path)>;

    virtual ~TRImageSaverLink() = default;

    virtual void saveImage(const std::shared_ptr<TRImage>& image, const QString& name, Completion completion) = 0;
};
