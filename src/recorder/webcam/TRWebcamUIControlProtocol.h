#pragma once

// What the webcam's control window asks of the webcam controller.
class TRWebcamUIControlProtocol {
public:
    virtual ~TRWebcamUIControlProtocol() = default;

    virtual void makePhoto() = 0;
    virtual void retakePhoto() = 0;
    virtual void openImageInEditor() = 0;
    virtual void startRecording() = 0;
    virtual void stopRecording() = 0;
};
