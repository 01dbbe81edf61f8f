#pragma once

// What an analytics event request tells the queue of events that sent it.
class GASenderEventProtocol {
public:
    virtual ~GASenderEventProtocol() = default;

    // The head of the queue was delivered.
    virtual void fireNextEvent() = 0;
    // It was not; it stays the head.
    virtual void fail() = 0;
};
