#include "upload/TRCurlPut.h"

#include "foundation/TRModuleLoader.h"
#include "upload/TRCurlFunctions.h"
#include "upload/TRHTTPRequest.h"
#include "upload/TRTransferPace.h"
#include "foundation/TRWorkThreads.h"

#include <QCoreApplication>

#include <atomic>
#include <mutex>

namespace {
// Progress goes to the main thread after this much of the body at the least.
constexpr qint64 trCurlProgressStep = 256 * 1024;
// What is kept of an answer's body.
constexpr qsizetype trCurlBodyLimit = 1024 * 1024;
} // namespace

// Never unloaded: libcurl's handles and its global state live until the process ends.
const TRCurlFunctions* TRCurlPut::library(TRError* error)
{
    static TRModule<const TRCurlFunctions> module(
        QStringLiteral(TAVRILEN_CURL_MODULE), trCurlEntryName,
        [](const TRCurlFunctions& functions) { functions.globalInit(CURL_GLOBAL_DEFAULT); });
    QString why;
    const TRCurlFunctions* functions = module.get(&why);
    if (!functions && error)
        *error = TRError{errorDomain, -1, QStringLiteral("The transfer library could not be loaded: %1").arg(why), {}};
    return functions;
}

void TRCurlPut::globalInit()
{
    library();
}

TRCurlPut::Connection::Connection() = default;

TRCurlPut::Connection::~Connection()
{
    // A handle was made: the library is loaded.
    if (m_handle)
        library()->easyCleanup(static_cast<CURL*>(m_handle));
}

void* TRCurlPut::Connection::take()
{
    std::lock_guard lock(m_mutex);
    if (m_busy)
        return nullptr;
    const TRCurlFunctions* curl = library();
    if (!curl)
        return nullptr;
    m_busy = true;
    if (!m_handle)
        m_handle = curl->easyInit();
    return m_handle;
}

void TRCurlPut::Connection::giveBack(void* handle)
{
    std::lock_guard lock(m_mutex);
    if (handle == m_handle)
        m_busy = false;
}

struct TRCurlPut::Job {
    std::shared_ptr<Connection> connection;
    QByteArray url;
    Headers headers;
    TRUploadPart body;
    QByteArray trustedPem;
    std::optional<TRError> partError;
    long timeoutSeconds = 180;
    std::optional<QNetworkProxy> proxy;
    bool systemTrust = false;
    Progress progress;
    Done done;

    std::atomic<bool> cancelled{false};
    qint64 offset = 0;
    TRTransferPace pace{trCurlProgressStep};
    Headers received;
    QByteArray answer;
    std::weak_ptr<Job> weakSelf;

    // Runs on the main thread: the callbacks are the caller's and see no cancelled job.
    void post(std::function<void(Job&)> work, const std::shared_ptr<Job>& self)
    {
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [self, work = std::move(work)] {
                if (!self->cancelled.load())
                    work(*self);
            },
            Qt::QueuedConnection);
    }

    static size_t read(char* buffer, size_t size, size_t count, void* data)
    {
        auto* job = static_cast<Job*>(data);
        TRError error;
        const std::int64_t n = job->body.read(buffer, std::uint64_t(job->offset), size * count, &error);
        if (n < 0) {
            job->partError = error;
            return CURL_READFUNC_ABORT;
        }
        job->offset += n;
        return size_t(n);
    }

    static size_t header(char* buffer, size_t size, size_t count, void* data)
    {
        auto* job = static_cast<Job*>(data);
        const QByteArray line = QByteArray(buffer, qsizetype(size * count)).trimmed();
        // A new status line (after a 100 Continue, say) starts the headers afresh.
        if (line.startsWith("HTTP/")) {
            job->received.clear();
            job->answer.clear();
        }
        const qsizetype colon = line.indexOf(':');
        if (colon > 0)
            job->received.append({line.left(colon).trimmed(), line.mid(colon + 1).trimmed()});
        return size * count;
    }

    static size_t keep(char* buffer, size_t size, size_t count, void* data)
    {
        auto* job = static_cast<Job*>(data);
        const qsizetype room = trCurlBodyLimit - job->answer.size();
        if (room > 0)
            job->answer.append(buffer, std::min(room, qsizetype(size * count)));
        return size * count;
    }

    static int transfer(void* data, curl_off_t, curl_off_t, curl_off_t, curl_off_t uploaded);
    void run(const std::shared_ptr<Job>& self);
};

int TRCurlPut::Job::transfer(void* data, curl_off_t, curl_off_t, curl_off_t, curl_off_t uploaded)
{
    // Called by libcurl at least once a second: a cancel ends the transfer within a second.
    auto* job = static_cast<Job*>(data);
    if (job->cancelled.load())
        return 1;
    const qint64 written = qint64(uploaded);
    if (job->pace.report(written, qint64(job->body.size()))) {
        if (const auto self = job->weakSelf.lock())
            job->post(
                [written](Job& running) {
                    if (running.progress)
                        running.progress(written);
                },
                self);
    }
    return 0;
}

void TRCurlPut::Job::run(const std::shared_ptr<Job>& self)
{
    // A file that changed since the upload opened it is not sent at all.
    if (auto changed = body.changed()) {
        const TRError error = *changed;
        post([error](Job& job) { job.done(std::nullopt, error); }, self);
        return;
    }
    TRError unavailable;
    const TRCurlFunctions* lib = library(&unavailable);
    if (!lib) {
        post([unavailable](Job& job) { job.done(std::nullopt, unavailable); }, self);
        return;
    }
    // The kept handle when it is free (it keeps its connection open), else one for this PUT.
    CURL* shared = connection ? static_cast<CURL*>(connection->take()) : nullptr;
    CURL* curl = shared ? shared : lib->easyInit();
    if (shared)
        lib->easyReset(curl);
    if (!curl) {
        post(
            [](Job& job) {
                job.done(std::nullopt, TRError{errorDomain, -1, QStringLiteral("libcurl cannot start"), {}});
            },
            self);
        return;
    }
    curl_slist* headerList = lib->slistAppend(nullptr, "Expect:");
    for (const auto& [name, value] : headers)
        headerList = lib->slistAppend(headerList, (name + ": " + value).constData());
    curl_blob trust{trustedPem.data(), size_t(trustedPem.size()), CURL_BLOB_COPY};
    char errorText[CURL_ERROR_SIZE] = {};

    lib->easySetopt(curl, CURLOPT_URL, url.constData());
    lib->easySetopt(curl, CURLOPT_UPLOAD, 1L);
    lib->easySetopt(curl, CURLOPT_INFILESIZE_LARGE, curl_off_t(body.size()));
    offset = 0;
    lib->easySetopt(curl, CURLOPT_READFUNCTION, &Job::read);
    lib->easySetopt(curl, CURLOPT_READDATA, this);
    lib->easySetopt(curl, CURLOPT_HEADERFUNCTION, &Job::header);
    lib->easySetopt(curl, CURLOPT_HEADERDATA, this);
    lib->easySetopt(curl, CURLOPT_WRITEFUNCTION, &Job::keep);
    lib->easySetopt(curl, CURLOPT_WRITEDATA, this);
    setCommonOptions(curl, timeoutSeconds, errorText, proxy);
    lib->easySetopt(curl, CURLOPT_HTTPHEADER, headerList);
    if (systemTrust) {
        trustSystemAnd(curl, trustedPem);
        shareSessions(curl);
    } else
        lib->easySetopt(curl, CURLOPT_CAINFO_BLOB, &trust);
    lib->easySetopt(curl, CURLOPT_NOPROGRESS, 0L);
    lib->easySetopt(curl, CURLOPT_XFERINFOFUNCTION, &Job::transfer);
    lib->easySetopt(curl, CURLOPT_XFERINFODATA, this);
    lib->easySetopt(curl, CURLOPT_UPLOAD_BUFFERSIZE, 512L * 1024L);

    const CURLcode code = lib->easyPerform(curl);
    long answered = 0;
    lib->easyGetinfo(curl, CURLINFO_RESPONSE_CODE, &answered);
    lib->slistFreeAll(headerList);
    if (shared)
        connection->giveBack(shared);
    else
        lib->easyCleanup(curl);
    // A file that changed while it was read gave a part of two versions: that is no answer.
    if (!partError)
        if (auto changed = body.changed())
            partError = *changed;
    if (partError) {
        const TRError error = *partError;
        post([error](Job& job) { job.done(std::nullopt, error); }, self);
        return;
    }
    if (code == CURLE_OK) {
        const int status = int(answered);
        post([status](Job& job) { job.done(Response{status, job.received, job.answer}, {}); }, self);
        return;
    }
    const QUrl address = QUrl::fromEncoded(url);
    const QString text
        = TRHTTPRequest::withoutSecrets(QString::fromUtf8(errorText[0] ? errorText : lib->easyStrerror(code)), address);
    const bool timedOut = code == CURLE_OPERATION_TIMEDOUT;
    post(
        [code, text, timedOut](Job& job) {
            job.done(std::nullopt, TRError{timedOut ? TRHTTPRequest::errorDomain : errorDomain,
                                           timedOut ? int(TRHTTPRequest::TimedOut) : int(code),
                                           timedOut ? QStringLiteral("The server did not answer in time") : text,
                                           {}});
        },
        self);
}

TRCurlPut::TRCurlPut(const QUrl& url, const Headers& headers, const TRUploadPart& body, const QByteArray& trustedPem,
                     std::chrono::milliseconds timeout, std::shared_ptr<Connection> connection, Progress progress,
                     Done done, const std::optional<QNetworkProxy>& proxy, bool systemTrust)
    : m_job(std::make_shared<Job>())
{
    m_job->systemTrust = systemTrust;
    m_job->proxy = proxy;
    globalInit();
    m_job->connection = std::move(connection);
    m_job->url = url.toEncoded();
    m_job->headers = headers;
    m_job->body = body;
    m_job->trustedPem = trustedPem;
    m_job->timeoutSeconds = std::max<long>(1, long((timeout.count() + 999) / 1000));
    m_job->progress = std::move(progress);
    m_job->done = std::move(done);
    m_job->weakSelf = m_job;
    std::shared_ptr<Job> job = m_job;
    TRWorkThreads::start([job] { job->run(job); });
}

QByteArray TRCurlPut::proxyURL(const QNetworkProxy& given)
{
    const QNetworkProxy proxy = given.type() == QNetworkProxy::DefaultProxy ? QNetworkProxy::applicationProxy() : given;
    const QByteArray address = proxy.hostName().toUtf8() + ':' + QByteArray::number(proxy.port());
    switch (proxy.type()) {
    case QNetworkProxy::Socks5Proxy:
        // The proxy resolves the host, as Qt's SOCKS client lets it.
        return "socks5h://" + address;
    case QNetworkProxy::HttpProxy:
        return "http://" + address;
    default:
        return {};
    }
}

void TRCurlPut::shareSessions(void* handle)
{
    // A handle was made: the library is loaded.
    const TRCurlFunctions* lib = library();
    if (!lib || !handle)
        return;
    static std::mutex lock;
    static CURLSH* const share = [lib] {
        CURLSH* made = lib->shareInit();
        if (made) {
            lib->shareSetopt(made, CURLSHOPT_SHARE, CURL_LOCK_DATA_SSL_SESSION);
            lib->shareSetopt(
                made, CURLSHOPT_LOCKFUNC, +[](CURL*, curl_lock_data, curl_lock_access, void*) { lock.lock(); });
            lib->shareSetopt(
                made, CURLSHOPT_UNLOCKFUNC, +[](CURL*, curl_lock_data, void*) { lock.unlock(); });
        }
        return made;
    }();
    if (share)
        lib->easySetopt(static_cast<CURL*>(handle), CURLOPT_SHARE, share);
}

void TRCurlPut::setCommonOptions(void* handle, long timeoutSeconds, char* errorText,
                                 const std::optional<QNetworkProxy>& proxy)
{
    // A handle was made: the library is loaded.
    const TRCurlFunctions* lib = library();
    if (!lib || !handle)
        return;
    CURL* curl = static_cast<CURL*>(handle);
    lib->easySetopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    lib->easySetopt(curl, CURLOPT_FOLLOWLOCATION, 0L);
    lib->easySetopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
    lib->easySetopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
    if (proxy) {
        // libcurl keeps its own copies of these.
        lib->easySetopt(curl, CURLOPT_PROXY, proxyURL(*proxy).constData());
        if (!proxy->user().isEmpty()) {
            lib->easySetopt(curl, CURLOPT_PROXYUSERNAME, proxy->user().toUtf8().constData());
            lib->easySetopt(curl, CURLOPT_PROXYPASSWORD, proxy->password().toUtf8().constData());
        }
    }
    lib->easySetopt(curl, CURLOPT_NOSIGNAL, 1L);
    lib->easySetopt(curl, CURLOPT_CONNECTTIMEOUT, timeoutSeconds);
    lib->easySetopt(curl, CURLOPT_LOW_SPEED_LIMIT, 1L);
    lib->easySetopt(curl, CURLOPT_LOW_SPEED_TIME, timeoutSeconds);
    lib->easySetopt(curl, CURLOPT_ERRORBUFFER, errorText);
}

void TRCurlPut::trustSystemAnd(void* handle, const QByteArray& extraPem)
{
    // A handle was made: the library is loaded.
    const TRCurlFunctions* lib = library();
    if (!lib || !handle)
        return;
    static const QByteArray folder = [lib] {
        QByteArray path;
        if (CURL* curl = lib->easyInit()) {
            char* found = nullptr;
            if (lib->easyGetinfo(curl, CURLINFO_CAPATH, &found) == CURLE_OK && found)
                path = found;
            lib->easyCleanup(curl);
        }
        return path.isEmpty() ? QByteArrayLiteral("/etc/ssl/certs") : path;
    }();
    CURL* curl = static_cast<CURL*>(handle);
    lib->easySetopt(curl, CURLOPT_CAINFO, nullptr);
    lib->easySetopt(curl, CURLOPT_CAPATH, folder.constData());
    if (!extraPem.isEmpty()) {
        curl_blob extra{const_cast<char*>(extraPem.constData()), size_t(extraPem.size()), CURL_BLOB_COPY};
        lib->easySetopt(curl, CURLOPT_CAINFO_BLOB, &extra);
    }
}

TRCurlPut::~TRCurlPut()
{
    cancel();
}

void TRCurlPut::cancel()
{
    m_job->cancelled.store(true);
}
