#include "support/FailureRecap.h"

#include <gtest/gtest.h>

#include <iostream>
#include <sstream>
#include <string>
#include <vector>

namespace tavrilen::test {
namespace {

class FailureRecap : public ::testing::EmptyTestEventListener {
public:
    // The test is noted as it starts: gtest holds its own lock while it reports a result.
    void OnTestStart(const ::testing::TestInfo& test) override
    {
        m_test = std::string(test.test_suite_name()) + "." + test.name();
    }
    void OnTestEnd(const ::testing::TestInfo&) override { m_test = "(outside a test)"; }

    void OnTestPartResult(const ::testing::TestPartResult& result) override
    {
        if (!result.failed())
            return;
        std::ostringstream line;
        line << m_test << " at " << (result.file_name() ? result.file_name() : "?") << ':' << result.line_number()
             << ": " << firstLines(result.message());
        m_failures.push_back(line.str());
    }

    void OnTestProgramEnd(const ::testing::UnitTest&) override
    {
        if (m_failures.empty())
            return;
        std::cout << "\nFailed assertions, again:\n";
        for (const std::string& failure : m_failures)
            std::cout << "  " << failure << '\n';
        std::cout << std::flush;
    }

private:
    // The assertion's own words, on one line, without the long values some messages carry.
    static std::string firstLines(const char* message)
    {
        constexpr int keptLines = 4;
        constexpr std::size_t keptChars = 400;
        std::istringstream lines(message ? message : "");
        std::string text;
        std::string line;
        for (int kept = 0; kept < keptLines && std::getline(lines, line); ++kept)
            text += (kept ? " | " : "") + line;
        if (text.size() > keptChars)
            text = text.substr(0, keptChars) + "...";
        return text;
    }

    std::string m_test = "(outside a test)";
    std::vector<std::string> m_failures;
};

} // namespace

void recapFailuresAtTheEnd()
{
    ::testing::UnitTest::GetInstance()->listeners().Append(new FailureRecap);
}

} // namespace tavrilen::test
