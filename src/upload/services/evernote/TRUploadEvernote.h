#pragma once

#include "upload/services/TRCloudUploadHandler.h"
#include "upload/services/evernote/TREvernoteTypes.h"

#include <memory>

class TREvernoteStore;

// Uploads one item to Evernote (service 6) as a new note whose body shows the item as its only
// resource, in the account's notebook (the user's default notebook when none is chosen); the
// note is shared and its public link handed on. Each failure (the service's exceptions, a
// transport failure, an unreadable item) ends this upload alone, logged and shown; the uploads
// queued behind it go on.
class TRUploadEvernote : public TRCloudUploadHandler {
    Q_OBJECT
public:
    TRUploadEvernote(std::shared_ptr<TRUploadObject> object, const TRUploadEnvironment& environment,
                     TRURLHandler* links);
    ~TRUploadEvernote() override;

    void start() override;
    void stop() override;
    std::optional<int> serviceNumber() const override { return 6; }
    TRProgress currentProgress() const override;

    // The note for a title and one resource: the ENML body showing the resource, no notebook.
    static TREvernote::Note noteWithTitle(const QString& title, const TREvernote::Resource& resource);
    // The note of this handler's item; none, with the reason for the user, when the item's file
    // cannot be read or its digest (the resource's id in the note) cannot be computed.
    std::optional<TREvernote::Note> note(QString* why);

private:
    void createNote(const TREvernote::Note& note);
    void shareNote(const QString& guid);
    void finishWithFailure(const TREvernote::Failure& failure);

    std::unique_ptr<TREvernoteStore> m_store;
    QString m_token;
    QString m_prefix;
    QUrl m_noteStore;
};
