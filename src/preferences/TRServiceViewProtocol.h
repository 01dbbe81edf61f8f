#pragma once

class TRServiceLogoutLine;

// What a cloud service's page answers to the frame it is shown in: the frame's one sign-out
// line, handed over every time the page is shown. The page fills the line (user name,
// signed-in flag, what a click on its sign-out text does); the frame keeps owning it.
class TRServiceViewProtocol {
public:
    virtual ~TRServiceViewProtocol() = default;
    virtual void setLogoutLine(TRServiceLogoutLine* line) = 0;
};
