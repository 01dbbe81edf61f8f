// The SFTP module: libssh2's calls, handed to the program on its first SFTP connection.
#include "upload/services/sftp/TRSSH2Functions.h"

#include <QtGlobal>

extern "C" Q_DECL_EXPORT const TRSSH2Functions* tavrilenSSH2()
{
    static const TRSSH2Functions functions{
        &libssh2_session_init_ex,
        &libssh2_session_set_blocking,
        &libssh2_session_set_timeout,
        &libssh2_session_handshake,
        &libssh2_session_block_directions,
        &libssh2_session_last_errno,
        &libssh2_session_last_error,
        &libssh2_session_disconnect_ex,
        &libssh2_session_free,
        &libssh2_hostkey_hash,
        &libssh2_userauth_list,
        &libssh2_userauth_password_ex,
        &libssh2_userauth_publickey_fromfile_ex,
        &libssh2_sftp_init,
        &libssh2_sftp_open_ex,
        &libssh2_sftp_write,
        &libssh2_sftp_close_handle,
        &libssh2_sftp_shutdown,
    };
    // Once, before the first session, as libssh2 asks.
    static const int initialised = libssh2_init(0);
    return initialised == 0 ? &functions : nullptr;
}
