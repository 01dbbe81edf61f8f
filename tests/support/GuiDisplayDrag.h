#pragma once

#include <memory>

class TRX11Connection;

namespace tavrilen::test {

// A drag as the X server sees one running: the pointer's first button held (over a window of
// the test that takes the press, so that no other program gets it) and the XDND selection
// taken, as every drag source takes it when its drag starts. end() lets go of both; so does the
// destructor. The window is the X server's alone: no toolkit window of the test process.
class DisplayDrag {
public:
    DisplayDrag();
    ~DisplayDrag();
    DisplayDrag(const DisplayDrag&) = delete;
    DisplayDrag& operator=(const DisplayDrag&) = delete;

    // False when the button could not be pressed or the selection not taken.
    bool begin();
    void end();

private:
    std::unique_ptr<TRX11Connection> m_x;
    bool m_pressed = false;
};

} // namespace tavrilen::test
