#pragma once

#include <QByteArray>
#include <QIODevice>

// A request body that can be read through once. Qt's HTTP layer sends a request again by
// itself when its connection closes before the answer, from the body's start: for a piece
// of a resumable upload that is a guess (the server may hold part of it already). With this
// body it cannot rewind, so the request fails instead and its owner asks the server what it
// holds. Before the first byte went out, a rewind is harmless and allowed. (Over HTTP/1.1,
// Qt then opens a new connection for the next request: next to a piece of megabytes, that
// costs little.)
class TRSendOnceBody : public QIODevice {
    Q_OBJECT
public:
    explicit TRSendOnceBody(QByteArray bytes, QObject* parent = nullptr);

    bool isSequential() const override { return false; }
    qint64 size() const override { return m_bytes.size(); }
    bool seek(qint64 pos) override;
    bool reset() override;
    // Whether a byte has been read.
    bool started() const { return m_started; }

protected:
    qint64 readData(char* data, qint64 maxSize) override;
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    const QByteArray m_bytes;
    bool m_started = false;
};
