#pragma once

// A handler the queue resumes instead of starting it afresh when it comes back to the head.
class TRResumableProtocol {
public:
    virtual ~TRResumableProtocol() = default;

    virtual void pause() = 0;
    virtual void resume() = 0;
};
