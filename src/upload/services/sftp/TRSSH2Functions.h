#pragma once

#include <libssh2.h>
#include <libssh2_sftp.h>

// The libssh2 calls an SFTP session makes, as the SFTP module hands them over on the first
// transfer or connection test. Only that module links libssh2, so a program waiting in the tray
// does not map it.
struct TRSSH2Functions {
    decltype(&libssh2_session_init_ex) sessionInit;
    decltype(&libssh2_session_set_blocking) sessionSetBlocking;
    decltype(&libssh2_session_set_timeout) sessionSetTimeout;
    decltype(&libssh2_session_handshake) sessionHandshake;
    decltype(&libssh2_session_block_directions) sessionBlockDirections;
    decltype(&libssh2_session_last_errno) sessionLastErrno;
    decltype(&libssh2_session_last_error) sessionLastError;
    decltype(&libssh2_session_disconnect_ex) sessionDisconnect;
    decltype(&libssh2_session_free) sessionFree;
    decltype(&libssh2_hostkey_hash) hostkeyHash;
    decltype(&libssh2_userauth_list) userauthList;
    decltype(&libssh2_userauth_password_ex) userauthPassword;
    decltype(&libssh2_userauth_publickey_fromfile_ex) userauthPublickeyFromFile;
    decltype(&libssh2_sftp_init) sftpInit;
    decltype(&libssh2_sftp_open_ex) sftpOpen;
    decltype(&libssh2_sftp_write) sftpWrite;
    decltype(&libssh2_sftp_close_handle) sftpCloseHandle;
    decltype(&libssh2_sftp_shutdown) sftpShutdown;
};

// The module's one exported function: the table, filled once.
inline constexpr char trSSH2EntryName[] = "tavrilenSSH2";
