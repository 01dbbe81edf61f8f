#pragma once

#include <QString>
#include <QStringView>

#include <functional>
#include <map>
#include <mutex>

// The service numbers that name upload destinations everywhere, each with its account-side
// name and its answer to "is it ready for use". Every account record registers the number it
// holds the account of; a number nobody registered (255 among them) is named "Tavrilen" and is
// never configured.
//
// Answers may be asked from any thread; an answer itself runs on the asking thread.
class TRUploadServiceRegistry {
public:
    using IsConfigured = std::function<bool()>;

    static inline const QString unnamed = QStringLiteral("Tavrilen");

    // Registers the number, replacing an earlier registration of it.
    void registerService(int number, const QString& name, IsConfigured isConfigured);
    // Registers the catalogue's service of the key under its account name (unnamed where it has
    // none); a key the catalogue does not know registers nothing.
    void registerService(QStringView key, IsConfigured isConfigured);

    bool isServiceConfigured(int number) const;
    QString serviceName(int number) const;

private:
    struct Service {
        QString name;
        IsConfigured isConfigured;
    };

    mutable std::mutex m_mutex;
    std::map<int, Service> m_services;
};
