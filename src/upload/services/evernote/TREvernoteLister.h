#pragma once

#include "upload/services/evernote/TREvernoteTypes.h"

#include <QList>
#include <QObject>

#include <functional>
#include <memory>

class TREvernoteStore;
struct TRUploadEnvironment;

// Lists the signed-in user's notebooks from the note store, in the service's order. A failed
// listing answers an empty list with the reason, which also goes to the error log.
class TREvernoteLister : public QObject {
    Q_OBJECT
public:
    // The notebooks; reason is empty when the listing worked.
    using Done = std::function<void(const QList<TREvernote::Notebook>& notebooks, const QString& reason)>;

    explicit TREvernoteLister(const TRUploadEnvironment& environment, QObject* parent = nullptr);
    ~TREvernoteLister() override;

    // Answers once, on the main thread (a later turn).
    void list(Done done);

private:
    void finish(const QList<TREvernote::Notebook>& notebooks, const QString& reason);

    const TRUploadEnvironment& m_environment;
    std::unique_ptr<TREvernoteStore> m_store;
    Done m_done;
};
