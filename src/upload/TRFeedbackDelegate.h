#pragma once

// What the feedback form implements to learn whether its message went out.
class TRFeedbackDelegate {
public:
    virtual ~TRFeedbackDelegate() = default;

    virtual void feedbackSent(bool sent) = 0;
};
