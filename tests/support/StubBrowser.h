#pragma once

#include <QList>
#include <QNetworkAccessManager>
#include <QObject>
#include <QUrl>

#include <functional>

namespace tavrilen::test {

// A browser for sign-in tests: it opens an address as a user's browser would, follows every
// redirect, and hands an address of another scheme than http(s) to the desktop (here: the
// hand-over given), as a browser does with a program's URL scheme. It trusts what the process
// trusts (the test certificate authority). Set it as the URL opener in-process
// (QDesktopServices::setUrlHandler(scheme, browser, "open")), or run it as a program.
class StubBrowser : public QObject {
    Q_OBJECT
public:
    using HandOver = std::function<void(const QUrl& address)>;

    explicit StubBrowser(HandOver handOver, QObject* parent = nullptr);

    // Every address requested or handed over, in order.
    QList<QUrl> visited() const { return m_visited; }
    // Addresses handed to the desktop.
    QList<QUrl> handedOver() const { return m_handedOver; }
    // Visits that came to an end (a page shown, an address handed over, or a failure).
    int ended() const { return m_ended; }
    // The HTTP status of the last page shown (0: none yet, or the connection failed).
    int lastStatus() const { return m_lastStatus; }

public slots:
    void open(const QUrl& address);

signals:
    void visitEnded();

private:
    void follow(const QUrl& address, int hops);
    void end();

    HandOver m_handOver;
    QNetworkAccessManager m_network;
    QList<QUrl> m_visited;
    QList<QUrl> m_handedOver;
    int m_ended = 0;
    int m_lastStatus = 0;
};

} // namespace tavrilen::test
