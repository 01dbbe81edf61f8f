#pragma once

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <memory>
#include <optional>

class TRUploadObject;

// One successful upload as the history records it: kind, title, link, when, the thumbnail
// saved beside the history file and the destination's display name.
class TRLastUpload {
public:
    enum Type : std::int32_t { Image = 0, File = 1 };

    TRLastUpload() = default;
    // A record of the item made at the time given (seconds since 1970): its title with the
    // extension, its kind, and its preview saved as "<time>_img.png" in the thumbnails folder.
    static std::shared_ptr<TRLastUpload> instanceWithUploadObject(const TRUploadObject& object, double time,
                                                                  const QString& thumbsDir);

    std::int32_t type() const { return m_type; }
    void setType(std::int32_t type) { m_type = type; }
    const QString& title() const { return m_title; }
    void setTitle(const QString& title) { m_title = title; }
    const QString& url() const { return m_url; }
    void setUrl(const QString& url) { m_url = url; }
    const std::optional<QByteArray>& previewData() const { return m_previewData; }
    void setPreviewData(const std::optional<QByteArray>& data) { m_previewData = data; }
    double time() const { return m_time; }
    void setTime(double time) { m_time = time; }
    const std::optional<QString>& previewName() const { return m_previewName; }
    void setPreviewName(const std::optional<QString>& name) { m_previewName = name; }
    const std::optional<QString>& previewPath() const { return m_previewPath; }
    void setPreviewPath(const std::optional<QString>& path) { m_previewPath = path; }
    const std::optional<QString>& previewSource() const { return m_previewSource; }
    void setPreviewSource(const std::optional<QString>& source) { m_previewSource = source; }

    // The time as the history writes it: six digits after the point.
    static QString timeText(double time);

private:
    std::int32_t m_type = Image;
    QString m_title;
    QString m_url;
    std::optional<QByteArray> m_previewData;
    double m_time = 0;
    std::optional<QString> m_previewName;
    std::optional<QString> m_previewPath;
    std::optional<QString> m_previewSource;
};
