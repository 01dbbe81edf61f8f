#include "app/TRApplication.h"

TRApplication::TRApplication()
{
    // Only once every part is built: a part being built that asked the settings about an
    // account would otherwise reach its sign-in, and with it the keyring.
    m_uploads.registerServices();
    m_shell.start();
}

TRApplication::~TRApplication() = default;
