#pragma once

#include <QImage>
#include <QString>
#include <QThreadPool>

#include <atomic>
#include <cstdint>

// Keeps the last image handed to the editor in "last image.png" for the next run, written on a
// worker thread so that the editor's first frame does not wait for the encoding. Writes run one
// at a time in the order asked; one that a newer image has overtaken before it started is
// skipped, so the file always ends as the newest image. Each write replaces the file whole.
class TRLastImageWriter {
public:
    explicit TRLastImageWriter(QString path);
    // Waits for the write under way.
    ~TRLastImageWriter();

    // Returns at once; the pixels are shared, not copied.
    void write(const QImage& pixels);
    // Waits until every write asked for has ended.
    void waitForDone();

private:
    QString m_path;
    QThreadPool m_worker;
    std::atomic<std::uint64_t> m_newest{0};
};
