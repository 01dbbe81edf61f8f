#include "recorder/webcam/TRModuleCameras.h"

#include "recorder/TRRecordingCodec.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

TRModuleCameras::TRModuleCameras(std::function<TRRecordingCodec*()> codec, QString cameraListFile)
    : m_codec(std::move(codec))
    , m_listFile(std::move(cameraListFile))
{
}

std::vector<TRModuleCameras::Listed> TRModuleCameras::listed()
{
    std::vector<Listed> result;
    if (!m_listFile.isEmpty()) {
        QFile file(m_listFile);
        if (!file.open(QIODevice::ReadOnly))
            return result;
        for (const QJsonValue& entry : QJsonDocument::fromJson(file.readAll()).array()) {
            const QJsonObject camera = entry.toObject();
            const QString id = camera.value(QLatin1String("id")).toString();
            const QString graph = camera.value(QLatin1String("lavfi")).toString();
            if (id.isEmpty() || graph.isEmpty())
                continue;
            const QString name = camera.value(QLatin1String("name")).toString(id);
            result.push_back(Listed{TRCaptureDevice{id, name}, TRCameraSource{QStringLiteral("lavfi"), graph}});
        }
        return result;
    }
    TRRecordingCodec* codec = m_codec();
    if (!codec)
        return result;
    // A V4L2 camera's id is its device node.
    for (auto& device : codec->inputDevices(QStringLiteral("video4linux2")))
        result.push_back(Listed{device, TRCameraSource{QStringLiteral("video4linux2"), device.uniqueId}});
    return result;
}

std::vector<TRCaptureDevice> TRModuleCameras::connectedCameras()
{
    std::vector<TRCaptureDevice> devices;
    for (auto& camera : listed())
        devices.push_back(std::move(camera.device));
    return devices;
}

std::unique_ptr<TRCameraStream> TRModuleCameras::open(const QString& uniqueId, TRCameraStream::Events events,
                                                      TRError* error)
{
    const auto fail = [error](int code, const QString& text) {
        if (error)
            *error = TRError{QStringLiteral("TRModuleCameras"), code, text, {}};
        return nullptr;
    };
    TRRecordingCodec* codec = m_codec();
    if (!codec)
        return fail(1, QStringLiteral("The camera tools could not be loaded"));
    const std::vector<Listed> all = listed();
    if (all.empty())
        return fail(2, QStringLiteral("No camera is connected"));
    const Listed* chosen = &all.front();
    for (const Listed& camera : all)
        if (camera.device.uniqueId == uniqueId)
            chosen = &camera;
    return codec->openCamera(chosen->source, std::move(events), error);
}
