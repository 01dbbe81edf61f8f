#pragma once

#include <QRectF>

#include <chrono>
#include <functional>
#include <memory>

class TRImage;

// How an area selection ends; every end goes through the selection's finish() with one of these.
// The overlays close and the input and the stored pictures are given back in every case; then:
struct TRSelectionOutcome {
    enum class Kind {
        // The delegate hears croppedCancelled(), after the work, when there is one.
        Cancelled,
        // After the delay the picture is made and delivered.
        Image,
        // The delegate hears croppedCancelled() at once; the picture follows after the delay.
        ImageAfterCancel,
        // The area goes to the recorder; the delegate hears croppedRecordVideoRect() and
        // croppedCancelled().
        Recording,
    };

    using Make = std::function<std::shared_ptr<TRImage>()>;
    using Deliver = std::function<void(const std::shared_ptr<TRImage>&)>;
    // A picture that comes later (a window cast's frame): handed to the delivery when it comes.
    using MakeLater = std::function<void(Deliver)>;

    static TRSelectionOutcome cancelled() { return {}; }
    // Runs the work after the delay, with the screens free of overlays, then cancels.
    static TRSelectionOutcome cancelledAfter(std::chrono::milliseconds delay, std::function<void()> work)
    {
        TRSelectionOutcome outcome;
        outcome.delay = delay;
        outcome.work = std::move(work);
        return outcome;
    }
    static TRSelectionOutcome image(std::chrono::milliseconds delay, Make make, Deliver deliver = {})
    {
        return {Kind::Image, delay, std::move(make), std::move(deliver), {}, {}, {}, true};
    }
    static TRSelectionOutcome imageAfterCancel(std::chrono::milliseconds delay, Make make, Deliver deliver = {})
    {
        return {Kind::ImageAfterCancel, delay, std::move(make), std::move(deliver), {}, {}, {}, true};
    }
    static TRSelectionOutcome recording(const QRectF& area)
    {
        return {Kind::Recording, {}, {}, {}, {}, area, {}, true};
    }
    // A picture made from what the selection holds already (its still picture), not read from
    // the screens.
    TRSelectionOutcome& fromStillPicture()
    {
        readsScreens = false;
        return *this;
    }
    static TRSelectionOutcome imageLater(std::chrono::milliseconds delay, MakeLater makeLater, Deliver deliver = {})
    {
        TRSelectionOutcome outcome{Kind::Image, delay, {}, std::move(deliver), {}, {}, {}, true};
        outcome.makeLater = std::move(makeLater);
        return outcome;
    }

    Kind kind = Kind::Cancelled;
    std::chrono::milliseconds delay{0};
    Make make;
    // Where the picture goes; none: the delegate's croppedMade().
    Deliver deliver;
    std::function<void()> work;
    // The area to record, points on the desktop (bottom-left origin).
    QRectF area;
    // Set instead of make for a picture that comes later.
    MakeLater makeLater;
    // Whether make reads the screens (where the desktop hands out pictures, one is asked first).
    bool readsScreens = true;
};
