#include "platform/TRThemeSoundPlayer.h"

#include "foundation/TRModuleLoader.h"
#include "platform/TRCanberraFunctions.h"

namespace {
// libcanberra, loaded with the first sound.
const TRCanberraFunctions* canberra(QString* why = nullptr)
{
    static TRModule<const TRCanberraFunctions> module(QStringLiteral(TAVRILEN_SOUND_MODULE), trCanberraEntryName);
    return module.get(why);
}
} // namespace

TRThemeSoundPlayer::TRThemeSoundPlayer(const QString& applicationName)
    : m_applicationName(applicationName)
{
}

TRThemeSoundPlayer::~TRThemeSoundPlayer()
{
    // A context was made: the module is loaded.
    if (m_context)
        canberra()->contextDestroy(m_context);
}

const TRCanberraFunctions* TRThemeSoundPlayer::ready(QString* why)
{
    QString unavailable;
    const TRCanberraFunctions* sound = canberra(&unavailable);
    if (!sound) {
        *why = QStringLiteral("The sound library could not be loaded: %1").arg(unavailable);
        return nullptr;
    }
    // The context, and with it the sound device, is opened on the first sound, not at start.
    if (!m_context) {
        ca_context* context = nullptr;
        const int created = sound->contextCreate(&context);
        if (created != CA_SUCCESS) {
            *why = QString::fromUtf8(sound->strerror(created));
            return nullptr;
        }
        sound->contextChangeProps(context, CA_PROP_APPLICATION_NAME, m_applicationName.toUtf8().constData(), nullptr);
        m_context = context;
    }
    return sound;
}

QString TRThemeSoundPlayer::play(const QString& themeName)
{
    QString why;
    const TRCanberraFunctions* sound = ready(&why);
    if (!sound)
        return why;
    const int played = sound->contextPlay(m_context, m_nextId++, CA_PROP_EVENT_ID, themeName.toUtf8().constData(),
                                          CA_PROP_CANBERRA_CACHE_CONTROL, "volatile", nullptr);
    return played == CA_SUCCESS ? QString() : QString::fromUtf8(sound->strerror(played));
}

QString TRThemeSoundPlayer::prepare()
{
    QString why;
    const TRCanberraFunctions* sound = ready(&why);
    if (!sound)
        return why;
    const int opened = sound->contextOpen(m_context);
    return opened == CA_SUCCESS ? QString() : QString::fromUtf8(sound->strerror(opened));
}
