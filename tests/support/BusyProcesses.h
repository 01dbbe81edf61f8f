#pragma once

#include <QProcess>

#include <memory>
#include <vector>

namespace tavrilen::test {

// Processes that keep every core they get busy, as a compile or a browser beside the program
// does; ended by their ids when the object goes.
class BusyProcesses {
public:
    explicit BusyProcesses(int count);
    ~BusyProcesses();
    BusyProcesses(const BusyProcesses&) = delete;
    BusyProcesses& operator=(const BusyProcesses&) = delete;

    // How many run now.
    int running() const;

private:
    std::vector<std::unique_ptr<QProcess>> m_processes;
};

} // namespace tavrilen::test
