#pragma once

#include <QCursor>
#include <QString>

#include <mutex>

class TRCursorControl;
class TRScheduler;

// Hides and shows the pointer during an area selection, also while another program is active,
// and gives the image editor the resize and move cursors by number.
class TRCursorManager {
public:
    // Hides the pointer for its lifetime and shows it again exactly once when it ends, on every
    // path out of the scope that holds it.
    class HiddenCursor {
    public:
        explicit HiddenCursor(TRCursorManager& manager);
        ~HiddenCursor();
        HiddenCursor(const HiddenCursor&) = delete;
        HiddenCursor& operator=(const HiddenCursor&) = delete;

    private:
        TRCursorManager& m_manager;
    };

    TRCursorManager(TRCursorControl& control, TRScheduler& scheduler);

    // Raises the hide count and hides the pointer.
    void hideCursor();
    // While the hide count is not negative: lowers it and shows the pointer. So one show more
    // than hides still shows once more; further shows do nothing.
    void showCursor();
    // showCursor a tenth of a second later.
    void showCursorLater();
    int hideCount() const;

    // 0 arrow, 1 move, 2 resize east-west, 3 north-south, 4 north-west–south-east,
    // 5 north-east–south-west; anything else the crosshair.
    static QCursor cursorForType(int type);
    // The system cursor of that name; the crosshair for a name it does not know.
    static QCursor _cursorFromApplicationServices(const QString& name);

private:
    TRCursorControl& m_control;
    TRScheduler& m_scheduler;
    mutable std::mutex m_mutex;
    int m_hideCount = 0;
};
