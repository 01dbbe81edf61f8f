#pragma once

#include "upload/TRProgressItem.h"

#include <QString>

#include <functional>
#include <memory>

// Work that runs outside the request queue but shows on the status menu's progress line, where
// Cancel stops it: the services' sign-ins and the folder and notebook listings of the Account
// pane. A job lasts as long as its handle; Cancel runs each job's own cancel once and ends it.
// Main thread.
class TRProgressJobs : public TRProgressItem {
public:
    class Handle;
    using Job = std::unique_ptr<Handle>;

    TRProgressJobs();
    ~TRProgressJobs() override;

    // Told each time a job begins or ends (the tracker refreshes the progress line).
    void setChanged(std::function<void()> changed);
    // A job with its progress words ("Authenticating"; "Loading" "folder list"); cancel undoes it.
    Job begin(const QString& action, const QString& object, std::function<void()> cancel);
    int count() const;

    TRProgress currentProgress() const override;
    bool cancelProgress() override;

private:
    struct State;
    std::shared_ptr<State> m_state;
};

// A running job's handle: the job ends when the handle goes.
class TRProgressJobs::Handle {
public:
    ~Handle();
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;

private:
    friend class TRProgressJobs;
    Handle(std::weak_ptr<State> state, int id);
    std::weak_ptr<State> m_state;
    int m_id;
};
