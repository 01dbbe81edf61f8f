#include "upload/services/webdav/TRWebDAVTransfer.h"

#include "upload/TRCurlFunctions.h"
#include "upload/TRCurlPut.h"
#include "upload/TRTransferPace.h"
#include "foundation/TRWorkThreads.h"

#include <QCoreApplication>


#include <atomic>

namespace {
// Progress goes to the main thread after this much of the body at the least.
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
    TRTransferPace pace{trDavProgressStep};
    std::optional<QString> partError;
    // libcurl, from the curl module (loaded when the transfer starts).
    const TRCurlFunctions* lib = nullptr;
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
        if (job->putting && job->progress && job->pace.report(written, qint64(job->options.body->size()))) {
            job->post([written](Job& running) { running.progress(written); });
        }
        return 0;
    }

    Answer perform(CURL* curl, const char* errorText)
    {
        const CURLcode code = lib->easyPerform(curl);
        Answer answer;
        if (partError) {
            answer.error = *partError;
            return answer;
        }
        if (code != CURLE_OK) {
            answer.error = code == CURLE_OPERATION_TIMEDOUT ? QStringLiteral("The server did not answer in time")
                                                            : QString::fromUtf8(errorText[0] ? errorText
                                                                                             : lib->easyStrerror(code));
            return answer;
        }
        long status = 0;
        lib->easyGetinfo(curl, CURLINFO_RESPONSE_CODE, &status);
        answer.status = int(status);
        return answer;
    }

    void run()
    {
        TRError unavailable;
        lib = TRCurlPut::library(&unavailable);
        if (!lib) {
            const QString why = unavailable.description;
            post([why](Job& job) { job.listed({0, why}); });
            return;
        }
        CURL* curl = lib->easyInit();
        if (!curl) {
            post([](Job& job) { job.listed({0, QStringLiteral("libcurl cannot start")}); });
            return;
        }
        const long timeoutSeconds = std::max<long>(1, long((options.timeout.count() + 999) / 1000));
        const QByteArray user = options.user.toUtf8();
        const QByteArray password = options.password.toUtf8();
        char errorText[CURL_ERROR_SIZE] = {};
        TRCurlPut::setCommonOptions(curl, timeoutSeconds, errorText, options.proxy);
        lib->easySetopt(curl, CURLOPT_USERNAME, user.constData());
        lib->easySetopt(curl, CURLOPT_PASSWORD, password.constData());
        lib->easySetopt(curl, CURLOPT_HTTPAUTH, long(CURLAUTH_BASIC | CURLAUTH_DIGEST));
        // HTTP/1.1, as most WebDAV clients speak: over HTTP/2 some servers end the stream of a
        // challenged request before the answer with credentials, and the user would read a
        // framing error instead of the server's status.
        lib->easySetopt(curl, CURLOPT_HTTP_VERSION, long(CURL_HTTP_VERSION_1_1));
        TRCurlPut::trustSystemAnd(curl, options.trustedPem);
        TRCurlPut::shareSessions(curl);
        lib->easySetopt(curl, CURLOPT_NOPROGRESS, 0L);
        lib->easySetopt(curl, CURLOPT_XFERINFOFUNCTION, &Job::transfer);
        lib->easySetopt(curl, CURLOPT_XFERINFODATA, this);
        lib->easySetopt(curl, CURLOPT_WRITEFUNCTION, &Job::discard);

        const QByteArray listing = options.listing.toEncoded();
        curl_slist* listingHeaders = lib->slistAppend(nullptr, "Depth: 0");
        listingHeaders = lib->slistAppend(listingHeaders, "Content-Type: application/xml; charset=utf-8");
        listingHeaders = lib->slistAppend(listingHeaders, "Expect:");
        lib->easySetopt(curl, CURLOPT_URL, listing.constData());
        lib->easySetopt(curl, CURLOPT_CUSTOMREQUEST, "PROPFIND");
        lib->easySetopt(curl, CURLOPT_POSTFIELDS, trDavPropfind.constData());
        lib->easySetopt(curl, CURLOPT_POSTFIELDSIZE, long(trDavPropfind.size()));
        lib->easySetopt(curl, CURLOPT_HTTPHEADER, listingHeaders);
        const Answer listed = perform(curl, errorText);
        lib->slistFreeAll(listingHeaders);
        post([listed](Job& job) { job.listed(listed); });
        const bool go = options.body && listed.status >= 200 && listed.status <= 299 && !cancelled.load();
        if (!go) {
            lib->easyCleanup(curl);
            return;
        }

        // The same handle: its connection, and the authentication the server asked for.
        errorText[0] = 0;
        putting = true;
        const QByteArray file = options.file.toEncoded();
        const QByteArray type = "Content-Type: " + options.contentType;
        curl_slist* putHeaders = lib->slistAppend(nullptr, type.constData());
        putHeaders = lib->slistAppend(putHeaders, "Expect:");
        lib->easySetopt(curl, CURLOPT_URL, file.constData());
        lib->easySetopt(curl, CURLOPT_CUSTOMREQUEST, nullptr);
        lib->easySetopt(curl, CURLOPT_POSTFIELDS, nullptr);
        lib->easySetopt(curl, CURLOPT_UPLOAD, 1L);
        lib->easySetopt(curl, CURLOPT_INFILESIZE_LARGE, curl_off_t(options.body->size()));
        lib->easySetopt(curl, CURLOPT_READFUNCTION, &Job::read);
        lib->easySetopt(curl, CURLOPT_READDATA, this);
        lib->easySetopt(curl, CURLOPT_SEEKFUNCTION, &Job::seek);
        lib->easySetopt(curl, CURLOPT_SEEKDATA, this);
        lib->easySetopt(curl, CURLOPT_UPLOAD_BUFFERSIZE, 512L * 1024L);
        lib->easySetopt(curl, CURLOPT_HTTPHEADER, putHeaders);
        // A file that changed since the upload opened it is not sent at all.
        if (const auto changed = options.body->changed())
            partError = changed->description;
        const Answer stored = partError ? Answer{0, *partError} : perform(curl, errorText);
        lib->slistFreeAll(putHeaders);
        lib->easyCleanup(curl);
        post([stored](Job& job) { job.stored(stored); });
    }
};

TRWebDAVTransfer::TRWebDAVTransfer(Options options, Ended listed, Progress progress, Ended stored)
    : m_job(std::make_shared<Job>())
{
    TRCurlPut::globalInit();
    m_job->options = std::move(options);
    m_job->listed = std::move(listed);
    m_job->progress = std::move(progress);
    m_job->stored = std::move(stored);
    m_job->weakSelf = m_job;
    std::shared_ptr<Job> job = m_job;
    TRWorkThreads::start([job] { job->run(); });
}

TRWebDAVTransfer::~TRWebDAVTransfer()
{
    m_job->cancelled.store(true);
}
