/*
 * Runs a Python program as a child process and talks to it through two JSON files in a temporary
 * directory. The constructor starts the program and learns its port from standard output; the port
 * stays 0 when any step of this fails. Settings go out by rewriting control.json whole from
 * m_control, and results come back by parsing state.json again on each query. Callers need a
 * nonzero port before they use the endpoints.
 */
#include "support/FakeEvernote.h"

#include "support/TestCertificates.h"

#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSaveFile>

namespace tavrilen::test {

FakeEvernote::FakeEvernote()
{
    const TestCertificates& certificates = TestCertificates::shared();
    // Each early return leaves m_port at 0, which is how isRunning() reports a failed start;
    // nothing is thrown.
    if (!certificates.valid || !m_dir.isValid())
        return;
    // Written before the start, so that the control file exists when the program is handed its
    // path.
    writeControl();
    // Errors of the program appear on the test's own stderr, and stdout is left for the port line.
    m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // Debian's Python, which has Debian's Thrift library (not a Python of the user's own).
    const QString python = QFile::exists(QStringLiteral("/usr/bin/python3")) ? QStringLiteral("/usr/bin/python3")
                                                                             : QStringLiteral("python3");
    m_process.start(python,
                    {QStringLiteral(TAVRILEN_FAKE_EVERNOTE), certificates.serverPem, certificates.serverKey,
                     m_dir.filePath(QStringLiteral("control.json")), m_dir.filePath(QStringLiteral("state.json"))});
    if (!m_process.waitForStarted(10000))
        return;
    QElapsedTimer timer;
    timer.start();
    QByteArray out;
    // The line may come in pieces, so output is gathered until a newline. A wait of 500 ms without
    // output is no failure while the process still runs; only its end, or 15 seconds in all, stops
    // the loop.
    while (timer.elapsed() < 15000 && !out.contains('\n')) {
        if (!m_process.waitForReadyRead(500) && m_process.state() != QProcess::Running)
            return;
        out += m_process.readAllStandardOutput();
    }
    // "PORT 40123\n" gives 40123; text that is not a number gives 0, the same as not running.
    if (out.startsWith("PORT "))
        m_port = quint16(out.mid(5).trimmed().toUInt());
}

FakeEvernote::~FakeEvernote()
{
    if (m_process.state() != QProcess::NotRunning) {
        m_process.terminate();
        if (!m_process.waitForFinished(3000)) {
            m_process.kill();
            m_process.waitForFinished(3000);
        }
    }
}

QMap<QString, QUrl> FakeEvernote::endpoints() const
{
    return {{QStringLiteral("evernote.api"), QUrl(QStringLiteral("https://127.0.0.1:%1").arg(m_port))}};
}

QString FakeEvernote::prefix() const
{
    return state().value(QStringLiteral("prefix")).toString();
}

QString FakeEvernote::authToken() const
{
    return state().value(QStringLiteral("authToken")).toString();
}

void FakeEvernote::writeControl()
{
    // QSaveFile replaces the target only on commit(), so a reader finds the old or the new JSON,
    // not a half-written one.
    QSaveFile file(m_dir.filePath(QStringLiteral("control.json")));
    if (file.open(QIODevice::WriteOnly)) {
        file.write(QJsonDocument(m_control).toJson(QJsonDocument::Compact));
        file.commit();
    }
}

void FakeEvernote::set(const QString& key, const QJsonValue& value)
{
    if (value.isNull())
        m_control.remove(key);
    else
        m_control.insert(key, value);
    writeControl();
}

void FakeEvernote::release()
{
    // The number grows with each call (1, 2, ...), so a second release differs in the file from
    // the first.
    m_control.insert(QStringLiteral("release"), ++m_releases);
    writeControl();
}

QJsonObject FakeEvernote::state() const
{
    QFile file(m_dir.filePath(QStringLiteral("state.json")));
    // With no readable file the result is an empty object, which the queries turn into empty
    // strings, empty lists or 0.
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QJsonDocument::fromJson(file.readAll()).object();
}

QList<FakeEvernote::Note> FakeEvernote::notes() const
{
    QList<Note> notes;
    for (const QJsonValue& value : state().value(QStringLiteral("notes")).toArray()) {
        const QJsonObject o = value.toObject();
        Note note;
        note.guid = o.value(QStringLiteral("guid")).toString();
        note.title = o.value(QStringLiteral("title")).toString();
        note.notebookGuid = o.value(QStringLiteral("notebookGuid")).toString();
        note.content = o.value(QStringLiteral("content")).toString();
        note.contentLength = o.value(QStringLiteral("contentLength")).toInt();
        note.mime = o.value(QStringLiteral("mime")).toString();
        // A JSON null leaves the optional empty, which keeps a width that was not given apart from
        // a width of 0.
        if (!o.value(QStringLiteral("width")).isNull())
            note.width = o.value(QStringLiteral("width")).toInt();
        if (!o.value(QStringLiteral("height")).isNull())
            note.height = o.value(QStringLiteral("height")).toInt();
        note.fileName = o.value(QStringLiteral("fileName")).toString();
        note.hashOk = o.value(QStringLiteral("hashOk")).toBool();
        // The image bytes travel as base64, since JSON strings cannot hold raw binary.
        note.body = QByteArray::fromBase64(o.value(QStringLiteral("body")).toString().toLatin1());
        notes.append(note);
    }
    return notes;
}

QString FakeEvernote::shareKey(const QString& guid) const
{
    return state().value(QStringLiteral("shares")).toObject().value(guid).toString();
}

QString FakeEvernote::shareLink(const QString& guid) const
{
    // The prefix brings its own trailing slash. For a note that was not shared the key is empty
    // and the link ends in "/".
    return prefix() + QStringLiteral("sh/") + guid + QLatin1Char('/') + shareKey(guid);
}

QStringList FakeEvernote::calls() const
{
    QStringList calls;
    for (const QJsonValue& value : state().value(QStringLiteral("calls")).toArray())
        calls << value.toObject().value(QStringLiteral("method")).toString();
    return calls;
}

QList<QJsonObject> FakeEvernote::legs() const
{
    QList<QJsonObject> legs;
    for (const QJsonValue& value : state().value(QStringLiteral("legs")).toArray())
        legs << value.toObject();
    return legs;
}

int FakeEvernote::requestCount() const
{
    return state().value(QStringLiteral("requests")).toInt();
}

QStringList FakeEvernote::problems() const
{
    QStringList problems;
    for (const QJsonValue& value : state().value(QStringLiteral("problems")).toArray())
        problems << value.toString();
    return problems;
}

} // namespace tavrilen::test
