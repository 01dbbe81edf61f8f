#pragma once

#include <functional>

namespace tavrilen::test {

// Runs the event loop until the condition holds or the time is up; answers the condition. Tests
// wait for what they expect this way, never for a fixed time, so a loaded machine only makes
// them slower. Between checks the test sleeps in the event loop, longer for a check that costs
// more (a screenshot, a probe of a movie): on a 2-core machine a test that polls hard takes the
// core the program under test needs.
bool waitUntil(const std::function<bool()>& condition, int timeoutMs = 5000);
// Runs the event loop for a while: for checks that something does NOT happen. It sleeps while no
// event comes.
void runEventsFor(int ms);

} // namespace tavrilen::test
