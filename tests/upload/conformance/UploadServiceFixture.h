#pragma once

#include "upload/TRUploadHandlerFactory.h"
#include "upload/TRUploadPipeline.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <string>

class TRUploadConnectionHandler;
class TRUploadObject;
class TRUploadPipeline;

namespace tavrilen::test {

class UploadTestKit;

// What an upload service's tests provide to join the upload conformance table
// (UploadConformanceNetTest.cpp): a server for the service with its faults, an account in the
// settings, and the service's registration with the pipeline's handler factory, which makes its
// handlers by service number as in the program. A service joins with one line in its own NetTest file:
//   INSTANTIATE_TEST_SUITE_P(S3, UploadConformance, ::testing::Values(UploadServiceRow{"S3", makeS3Fixture}));
class UploadServiceFixture {
public:
    // How the server answers the next uploads.
    enum class Behaviour {
        Normal, // stores the item and answers as the service does
        ServerError, // answers with a 5xx
        DropMidBody, // drops the connection while the item is being sent
        Slow, // answers only after the client's time-out
        Hold, // answers only after release()
    };
    struct Stored {
        QString name;
        QByteArray bytes;
    };

    virtual ~UploadServiceFixture() = default;

    // Starts the server and puts the account into the kit's settings and endpoints.
    virtual void setUp(UploadTestKit& kit) = 0;
    virtual void serve(Behaviour behaviour) = 0;
    // Held and slow replies go now.
    virtual void release() = 0;
    // The service's number, by which the factory makes its handlers.
    virtual int serviceNumber() const = 0;
    // Registers the service with the pipeline's factory the way the program does, with the
    // fixture's sign-ins and registrations.
    virtual void registerIn(TRUploadPipeline& pipeline) = 0;
    // The service's handler for the item, with its link step the pipeline's.
    virtual std::shared_ptr<TRUploadConnectionHandler> makeHandler(TRUploadPipeline& pipeline,
                                                                   const std::shared_ptr<TRUploadObject>& object)
    {
        return pipeline.factory().handlerForService(serviceNumber(), object);
    }
    // What the server stored, oldest first: the item's name as the service keeps it, its bytes.
    virtual QList<Stored> stored() const = 0;
    // Requests the server has taken in completely.
    virtual int requestsReceived() const = 0;
    // What the server found wrong in what the client sent.
    virtual QStringList problems() const = 0;
    // Tokens, passwords and signatures the uploads carry: none may reach a log.
    virtual QStringList secrets() const = 0;
    // The name under which the service keeps an item of this title (the user's own servers
    // keep names in ASCII).
    virtual QString expectedName(const QString& title) const { return title; }
    // The size of a file that goes the service's way for large files (parts, a session) where
    // one request may not carry it; 0 for a service without such a way.
    virtual qint64 largeFileSize() const { return 0; }
    // Makes the account upload into the folder below its own (made on the server where the
    // service needs it); false for a service without folders.
    virtual bool useFolder(const QString& relative)
    {
        Q_UNUSED(relative);
        return false;
    }
};

struct UploadServiceRow {
    std::string name;
    std::function<std::unique_ptr<UploadServiceFixture>()> make;
};

inline std::string PrintToString(const UploadServiceRow& row)
{
    return row.name;
}

} // namespace tavrilen::test
