#include "upload/TRProgressJobs.h"

#include <vector>

namespace {
struct ProgressJob {
    int id;
    QString action;
    QString object;
    std::function<void()> cancel;
};
} // namespace

struct TRProgressJobs::State {
    std::vector<ProgressJob> jobs;
    std::function<void()> changed;
    int nextId = 1;

    void tell() const
    {
        if (changed)
            changed();
    }
};

TRProgressJobs::TRProgressJobs()
    : m_state(std::make_shared<State>())
{
}

TRProgressJobs::~TRProgressJobs() = default;

void TRProgressJobs::setChanged(std::function<void()> changed)
{
    m_state->changed = std::move(changed);
}

TRProgressJobs::Job TRProgressJobs::begin(const QString& action, const QString& object, std::function<void()> cancel)
{
    const int id = m_state->nextId++;
    m_state->jobs.push_back({id, action, object, std::move(cancel)});
    m_state->tell();
    return Job(new Handle(m_state, id));
}

int TRProgressJobs::count() const
{
    return int(m_state->jobs.size());
}

TRProgress TRProgressJobs::currentProgress() const
{
    const auto& jobs = m_state->jobs;
    if (jobs.empty())
        return TRProgress::instanceWithNoProgress();
    if (jobs.size() == 1)
        return TRProgress::instanceWithSingleIndeterminateAction(jobs[0].action, jobs[0].object);
    for (const ProgressJob& job : jobs)
        if (job.action != jobs[0].action || job.object != jobs[0].object)
            return TRProgress::instanceWithRequestsNumberIndeterminate(std::int64_t(jobs.size()),
                                                                       QStringLiteral("Processing"),
                                                                       QStringLiteral("request"));
    return TRProgress::instanceWithRequestsNumberIndeterminate(std::int64_t(jobs.size()), jobs[0].action,
                                                               jobs[0].object);
}

bool TRProgressJobs::cancelProgress()
{
    // Each job ends before its cancel runs: a cancel may begin or end other jobs.
    std::vector<ProgressJob> cancelled = std::move(m_state->jobs);
    m_state->jobs.clear();
    if (cancelled.empty())
        return false;
    m_state->tell();
    for (ProgressJob& job : cancelled)
        if (job.cancel)
            job.cancel();
    return true;
}

TRProgressJobs::Handle::Handle(std::weak_ptr<State> state, int id)
    : m_state(std::move(state))
    , m_id(id)
{
}

TRProgressJobs::Handle::~Handle()
{
    const auto state = m_state.lock();
    if (!state)
        return;
    auto& jobs = state->jobs;
    for (auto it = jobs.begin(); it != jobs.end(); ++it)
        if (it->id == m_id) {
            jobs.erase(it);
            state->tell();
            return;
        }
}
