#include "upload/services/webdav/TRWebDAVTransfer.h"

#include "upload/TRCurlPut.h"

#include <QCoreApplication>
#include <QThreadPool>

#include <curl/curl.h>

#include <atomic>

namespace {
// Progress goes to the main thread at most this often.
constexpr qint64 trDavProgressStep = 256 * 1024;
const QByteArray trDavPropfind = QByteArrayLiteral(
    "<?xml version=\"1.0\" encoding=\"utf-8\"?><D:propfind xmlns:D=\"DAV:\"><D:prop>"
    "<D:resourcetype/></D:prop></D:propfind>");
} // namespace

struct TRWebDAVTransfer::Job {
    Options options;
    Ended listed;
    Progress progress;
    Ended stored;

    std::atomic<bool> cancelled{false};
    bool putting = false;
    qint64 offset = 0;
    qint64 reported = 0;
    std::optional<QString> partError;
    QByteArray proxyText;
    std::weak_ptr<Job> weakSelf;

    // Runs on the main thread, unless the transfer was dropped meanwhile.
    void post(std::function<void(Job&)> work)
    {
        const std::shared_ptr<Job> self = weakSelf.lock();
        if (!self)
            return;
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
        const std::int64_t n = job->options.body->read(buffer, std::uint64_t(job->offset), size * count, &error);
        if (n < 0) {
            job->partError = error.description;
            return CURL_READFUNC_ABORT;
        }
        job->offset += n;
        return size_t(n);
    }

    // A challenge answered after the body went out sends it again from the start.
    static int seek(void* data, curl_off_t offset, int origin)
    {
        auto* job = static_cast<Job*>(data);
        if (origin != SEEK_SET || offset < 0 || std::uint64_t(offset) > job->options.body->size())
            return CURL_SEEKFUNC_CANTSEEK;
        job->offset = qint64(offset);
        return CURL_SEEKFUNC_OK;
    }

    static size_t discard(char*, size_t size, size_t count, void*) { return size * count; }

    static int transfer(void* data, curl_off_t, curl_off_t, curl_off_t, curl_off_t uploaded)
    {
        // Called at least once a second: a cancel ends the transfer within a second.
        auto* job = static_cast<Job*>(data);
        if (job->cancelled.load())
            return 1;
        const qint64 written = qint64(uploaded);
        if (job->putting && job->progress
            && (written - job->reported >= trDavProgressStep
                || (std::uint64_t(written) == job->options.body->size() && written > job->reported))) {
            job->reported = written;
            job->post([written](Job& running) { running.progress(written); });
        }
        return 0;
    }

    Answer perform(CURL* curl, const char* errorText)
    {
        const CURLcode code = curl_easy_perform(curl);
        Answer answer;
        if (partError) {
            answer.error = *partError;
            return answer;
        }
        if (code != CURLE_OK) {
            answer.error = code == CURLE_OPERATION_TIMEDOUT ? QStringLiteral("The server did not answer in time")
                                                            : QString::fromUtf8(errorText[0] ? errorText
                                                                                             : curl_easy_strerror(code));
            return answer;
        }
        long status = 0;
        curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
        answer.status = int(status);
        return answer;
    }

    void run()
    {
        CURL* curl = curl_easy_init();
        if (!curl) {
            post([](Job& job) { job.listed({0, QStringLiteral("libcurl cannot start")}); });
            return;
        }
        const long timeoutSeconds = std::max<long>(1, long((options.timeout.count() + 999) / 1000));
        const QByteArray user = options.user.toUtf8();
        const QByteArray password = options.password.toUtf8();
        char errorText[CURL_ERROR_SIZE] = {};
        curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
        curl_easy_setopt(curl, CURLOPT_USERNAME, user.constData());
        curl_easy_setopt(curl, CURLOPT_PASSWORD, password.constData());
        curl_easy_setopt(curl, CURLOPT_HTTPAUTH, long(CURLAUTH_BASIC | CURLAUTH_DIGEST));
        curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 0L);
        curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
        curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
        TRCurlPut::trustSystemAnd(curl, options.trustedPem);
        TRCurlPut::shareSessions(curl);
        curl_easy_setopt(curl, CURLOPT_PROXY, proxyText.constData());
        if (!options.proxy.user().isEmpty()) {
            curl_easy_setopt(curl, CURLOPT_PROXYUSERNAME, options.proxy.user().toUtf8().constData());
            curl_easy_setopt(curl, CURLOPT_PROXYPASSWORD, options.proxy.password().toUtf8().constData());
        }
        curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, timeoutSeconds);
        curl_easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, 1L);
        curl_easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, timeoutSeconds);
        curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
        curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, &Job::transfer);
        curl_easy_setopt(curl, CURLOPT_XFERINFODATA, this);
        curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errorText);
        curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &Job::discard);

        const QByteArray listing = options.listing.toEncoded();
        curl_slist* listingHeaders = curl_slist_append(nullptr, "Depth: 0");
        listingHeaders = curl_slist_append(listingHeaders, "Content-Type: application/xml; charset=utf-8");
        listingHeaders = curl_slist_append(listingHeaders, "Expect:");
        curl_easy_setopt(curl, CURLOPT_URL, listing.constData());
        curl_easy_setopt(curl, CURLOPT_CUSTOMREQUEST, "PROPFIND");
        curl_easy_setopt(curl, CURLOPT_POSTFIELDS, trDavPropfind.constData());
        curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE, long(trDavPropfind.size()));
        curl_easy_setopt(curl, CURLOPT_HTTPHEADER, listingHeaders);
        const Answer listed = perform(curl, errorText);
        curl_slist_free_all(listingHeaders);
        post([listed](Job& job) { job.listed(listed); });
        const bool go = options.body && listed.status >= 200 && listed.status <= 299 && !cancelled.load();
        if (!go) {
            curl_easy_cleanup(curl);
            return;
        }

        // The same handle: its connection, and the authentication the server asked for.
        errorText[0] = 0;
        putting = true;
        const QByteArray file = options.file.toEncoded();
        const QByteArray type = "Content-Type: " + options.contentType;
        curl_slist* putHeaders = curl_slist_append(nullptr, type.constData());
        putHeaders = curl_slist_append(putHeaders, "Expect:");
        curl_easy_setopt(curl, CURLOPT_URL, file.constData());
        curl_easy_setopt(curl, CURLOPT_CUSTOMREQUEST, nullptr);
        curl_easy_setopt(curl, CURLOPT_POSTFIELDS, nullptr);
        curl_easy_setopt(curl, CURLOPT_UPLOAD, 1L);
        curl_easy_setopt(curl, CURLOPT_INFILESIZE_LARGE, curl_off_t(options.body->size()));
        curl_easy_setopt(curl, CURLOPT_READFUNCTION, &Job::read);
        curl_easy_setopt(curl, CURLOPT_READDATA, this);
        curl_easy_setopt(curl, CURLOPT_SEEKFUNCTION, &Job::seek);
        curl_easy_setopt(curl, CURLOPT_SEEKDATA, this);
        curl_easy_setopt(curl, CURLOPT_UPLOAD_BUFFERSIZE, 512L * 1024L);
        curl_easy_setopt(curl, CURLOPT_HTTPHEADER, putHeaders);
        // A file that changed since the upload opened it is not sent at all.
        if (const auto changed = options.body->changed())
            partError = changed->description;
        const Answer stored = partError ? Answer{0, *partError} : perform(curl, errorText);
        curl_slist_free_all(putHeaders);
        curl_easy_cleanup(curl);
        post([stored](Job& job) { job.stored(stored); });
    }
};

TRWebDAVTransfer::TRWebDAVTransfer(Options options, Ended listed, Progress progress, Ended stored)
    : m_job(std::make_shared<Job>())
{
    TRCurlPut::globalInit();
    m_job->proxyText = TRCurlPut::proxyURL(options.proxy);
    m_job->options = std::move(options);
    m_job->listed = std::move(listed);
    m_job->progress = std::move(progress);
    m_job->stored = std::move(stored);
    m_job->weakSelf = m_job;
    std::shared_ptr<Job> job = m_job;
    QThreadPool::globalInstance()->start([job] { job->run(); });
}

TRWebDAVTransfer::~TRWebDAVTransfer()
{
    m_job->cancelled.store(true);
}
