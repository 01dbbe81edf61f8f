#pragma once

#include <QString>

#include <optional>

// The SFTP servers met before: each host and port with the SHA-256 fingerprint of its key
// ("SHA256:" and unpadded Base64, as ssh-keygen -l shows it), kept in a file of the settings
// folder (mode 0600). The first connection records the key; a later one with another key is
// refused before any password or key is sent. Safe to use from several threads.
class TRSFTPKnownHosts {
public:
    struct Check {
        bool accepted = false;
        // The fingerprint recorded before, when it differs.
        std::optional<QString> known;
    };

    explicit TRSFTPKnownHosts(const QString& file);

    // Compares the fingerprint with the record of the host and port; records it when there is
    // none.
    Check check(const QString& host, quint16 port, const QString& fingerprint) const;
    std::optional<QString> known(const QString& host, quint16 port) const;

    // The file of the settings folder.
    static QString fileIn(const QString& settingsDir);

private:
    QString m_file;
};
