/*
 * Builds the surroundings in which the upload tests run a pipeline, and takes them down again. The
 * constructor creates the services that last as long as the kit and wires them into the
 * environment, while the settings tree and the file manager come from a separate step that runs
 * again on each reload. Tests replace entries of the environment first and then ask for a
 * pipeline, which receives the environment and the upload object's hooks together. On destruction,
 * pending deletions run before the logs are archived.
 */
#include "UploadTestKit.h"

#include "SecretWatch.h"
#include "foundation/TRFolders.h"
#include "foundation/TRScheduler.h"
#include "support/HttpsFake.h"
#include "support/TestEnvironment.h"
#include "upload/TRLastImagesInfo.h"
#include "upload/TRUploadPipeline.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QThread>

namespace tavrilen::test {

namespace {
// Compares with the thread the application object lives in, so a QCoreApplication must exist
// before a recorder is called.
bool onMainThread()
{
    return QThread::currentThread() == QCoreApplication::instance()->thread();
}

// A file that is missing or cannot be opened reads as empty, which lets tests poll for the history
// before it has been written.
QByteArray kitRead(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}
} // namespace

int RecordingNotices::count(const QString& kind) const
{
    return int(std::count_if(shown.begin(), shown.end(), [&](const Shown& s) { return s.kind == kind; }));
}

bool RecordingWorkspace::openURL(const QUrl& url)
{
    // The flag latches: one call from a worker thread keeps it set, whatever later calls do.
    offMainThread = offMainThread || !onMainThread();
    opened << url;
    return true;
}

// The home is initialised before the log, the settings and the folders below, because their
// TRFolders paths are asked for in the constructor's body and must lie in the fresh home.
UploadTestKit::UploadTestKit(TRKeychain* givenKeychain, TRScheduler* scheduler)
    : home(useFreshHome())
    , keychain(givenKeychain ? givenKeychain : &fakeKeychain)
{
    m_clock = scheduler ? scheduler : &m_systemClock;
    log = std::make_unique<TRLogManager>(TRFolders::stateDir(), *m_clock);
    loginItem = std::make_unique<TRLoginItem>(TRFolders::autostartFile(), QStringLiteral("/usr/bin/tavrilen"));
    environment.network = &network;
    environment.endpoints = &endpoints;
    environment.log = log.get();
    environment.scheduler = m_clock;
    environment.notifications = &notificationCenter;
    // This and the next lambdas read the kit's members when called, so a test can set videoViewer
    // after the kit is built.
    environment.videoViewer = [this] { return videoViewer; };
    environment.workspace = &workspace;
    environment.notices = [this] { return &notices; };
    environment.preferences = [this] { return &preferences; };
    environment.copyText = [this](const QString& text) {
        copiedOffMainThread = copiedOffMainThread || !onMainThread();
        copied << text;
    };
    environment.thumbsDir = TRFolders::thumbsDir();
    makeSettings();
}

void UploadTestKit::makeSettings()
{
    // On a reload the new tree is constructed before the assignment destroys the old one. The file
    // manager and the hooks below hold the tree's raw pointer, so all of them are made anew here;
    // a pipeline should be created after the last reload for the same reason.
    settings = std::make_unique<TRSettingsManager>(TRSettingsManager::Environment{TRFolders::settingsDir(),
                                                                                  &notificationCenter,
                                                                                  log.get(),
                                                                                  loginItem.get(),
                                                                                  [] { return QString(); },
                                                                                  {},
                                                                                  {},
                                                                                  keychain,
                                                                                  TRFolders::defaultsFile(),
                                                                                  nullptr});
    TRSettingsManager* tree = settings.get();
    files = std::make_unique<TRFileManager>(TRFileManager::Environment{[tree] { return tree->advanced(); },
                                                                       TRFolders::defaultSaveDir(), TRFolders::tmpDir(),
                                                                       TRFolders::movieDir(), log.get(), m_clock, {}, {}});
    environment.settings = tree;
    environment.files = files.get();
    objects.files = files.get();
    objects.log = log.get();
    // The hooks ask the tree at each call, so a format or quality changed later applies without
    // rebuilding anything.
    objects.imageFileFormat = [tree] { return int(tree->advanced()->imageFileFormat()); };
    objects.jpegQuality = [tree] { return unsigned(tree->advanced()->jpegQuality()); };
    objects.shrinkRetina = [tree] { return tree->advanced()->shrinkRetina(); };
    objects.visibleEditorFormat = [] { return std::optional<int>(); };
    // Movies are read as the program reads them.
    objects.moviePicture = &TRUploadObject::movieFirstPicture;
}

void UploadTestKit::reloadSettings()
{
    // The new tree is read from disk, so changes not yet saved would be lost without this flush.
    settings->flushSettings();
    makeSettings();
}

UploadTestKit::~UploadTestKit()
{
    // Handlers and requests a test dropped outside a callback wait for an event loop to delete
    // them, and a test's waits never delete those: they would live on into later tests, their
    // session threads (which they join when they go) still running on this kit's log and
    // settings. They go now, while all they use is still here.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // Comes after the deletions above, so that what the departing handlers log is archived as
    // well.
    SecretWatch::archive(QStringLiteral("the logs of a test"), logText());
}

QByteArray UploadTestKit::logText()
{
    // Pending lines are flushed first so that the files are complete. The result joins both log
    // files, both logs in memory and the settings file, so a search for a token also notices one
    // written to the settings.
    log->flushActivity();
    log->flushError();
    return kitRead(log->activityLogPath()) + kitRead(log->errorLogPath()) + QJsonDocument(log->activityLog()).toJson()
           + QJsonDocument(log->errorLog()).toJson() + kitRead(settings->settingsFilePath());
}

void UploadTestKit::pointAt(const QMap<QString, QUrl>& entries)
{
    const QString path = HttpsFake::writeEndpointsFile(home + QStringLiteral("/endpoints"), entries);
    QString error;
    // A failure only prints a warning and the kit carries on, so a later connection error may have
    // its cause here.
    if (!endpoints.applyOverrideFile(path, &error))
        qWarning("endpoints file not applied: %s", qPrintable(error));
    endpoints.installTrust();
}

void UploadTestKit::signIn(const QString& token, const QString& user)
{
    // Registered before the account receives it, so the watch knows the token by the time anything
    // could log it.
    SecretWatch::addSecret(token);
    auto account = settings->accounts()->tavrilen();
    account->setUserName(user);
    account->setToken(token);
    account->setEmail(user);
    account->setIsNull(false);
}

std::unique_ptr<TRUploadPipeline> UploadTestKit::makePipeline(TRProgressTracker* tracker)
{
    return std::make_unique<TRUploadPipeline>(environment, tracker, objects);
}

QStringList UploadTestKit::historyLines() const
{
    const QString text
        = QString::fromUtf8(kitRead(environment.thumbsDir + QLatin1Char('/') + TRLastImagesInfo::fileName));
    // Splitting leaves an empty last element after a final newline: "a\nb\n" gives a, b and an
    // empty string, which is dropped. An empty or missing file likewise ends as an empty list.
    QStringList lines = text.split(QLatin1Char('\n'));
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

QString UploadTestKit::writeFile(const QString& name, const QByteArray& bytes) const
{
    // The name may contain subfolders, which are created. An existing file is overwritten, and the
    // path is returned even if the file could not be opened.
    const QString path = home + QStringLiteral("/files/") + name;
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(bytes);
    return path;
}

} // namespace tavrilen::test
