#include "support/BusyProcesses.h"

namespace tavrilen::test {

BusyProcesses::BusyProcesses(int count)
{
    for (int i = 0; i < count; ++i) {
        auto process = std::make_unique<QProcess>();
        process->start(QStringLiteral("sh"), {QStringLiteral("-c"), QStringLiteral("while :; do :; done")});
        process->waitForStarted(5000);
        m_processes.push_back(std::move(process));
    }
}

BusyProcesses::~BusyProcesses()
{
    for (const auto& process : m_processes) {
        process->kill();
        process->waitForFinished(5000);
    }
}

int BusyProcesses::running() const
{
    int count = 0;
    for (const auto& process : m_processes)
        count += process->state() == QProcess::Running ? 1 : 0;
    return count;
}

} // namespace tavrilen::test
