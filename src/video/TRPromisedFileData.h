#pragma once

#include <QMimeData>
#include <QString>

// The data of a drag that carries one file still being written: it offers the file's URL
// ("text/uri-list") at once, and when the drop target asks for it, it waits until the writer
// has finished, so the target only ever gets a complete file. A file that could not be written
// is not handed over.
class TRPromisedFileData : public QMimeData {
    Q_OBJECT
public:
    explicit TRPromisedFileData(const QString& path);

    QString path() const { return m_path; }
    // The writer's end: whether the file is there and complete.
    void finish(bool written);
    bool isFinished() const { return m_finished; }
    bool isWritten() const { return m_written; }

    QStringList formats() const override;
    bool hasFormat(const QString& mimeType) const override;

signals:
    void finished();

protected:
    QVariant retrieveData(const QString& mimeType, QMetaType type) const override;

private:
    QString m_path;
    bool m_finished = false;
    bool m_written = false;
};
