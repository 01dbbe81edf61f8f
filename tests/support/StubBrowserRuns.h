#pragma once

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <csignal>
#include <sys/types.h>

namespace tavrilen::test {

// The stub browsers (StubBrowserMain.cpp) a case's program started: each runs in a process group
// of its own and is named by a file here while it runs. At the end of the case what still runs
// of them is stopped, with what they started: a sign-in the case left behind would otherwise
// hand its address over later and start a program that outlives the case, which the next
// cases' programs would then hand their commands to.
class StubBrowserRuns {
public:
    StubBrowserRuns() { qputenv("TAVRILEN_STUB_BROWSER_RUNS", QFile::encodeName(m_folder.path())); }
    ~StubBrowserRuns()
    {
        for (const QString& name : QDir(m_folder.path()).entryList(QDir::Files)) {
            const pid_t group = pid_t(name.toInt());
            if (group > 1)
                ::kill(-group, SIGKILL);
        }
        qunsetenv("TAVRILEN_STUB_BROWSER_RUNS");
    }
    StubBrowserRuns(const StubBrowserRuns&) = delete;
    StubBrowserRuns& operator=(const StubBrowserRuns&) = delete;

private:
    QTemporaryDir m_folder;
};

} // namespace tavrilen::test
