#include "platform/TRThemeSoundPlayer.h"

#include <canberra.h>

TRThemeSoundPlayer::TRThemeSoundPlayer(const QString& applicationName)
    : m_applicationName(applicationName)
{
}

TRThemeSoundPlayer::~TRThemeSoundPlayer()
{
    if (m_context)
        ca_context_destroy(m_context);
}

QString TRThemeSoundPlayer::play(const QString& themeName)
{
    // The context, and with it the sound device, is opened on the first sound, not at start.
    if (!m_context) {
        ca_context* context = nullptr;
        const int created = ca_context_create(&context);
        if (created != CA_SUCCESS)
            return QString::fromUtf8(ca_strerror(created));
        ca_context_change_props(context, CA_PROP_APPLICATION_NAME, m_applicationName.toUtf8().constData(), nullptr);
        m_context = context;
    }
    const int played = ca_context_play(m_context, m_nextId++, CA_PROP_EVENT_ID, themeName.toUtf8().constData(),
                                       CA_PROP_CANBERRA_CACHE_CONTROL, "volatile", nullptr);
    return played == CA_SUCCESS ? QString() : QString::fromUtf8(ca_strerror(played));
}
