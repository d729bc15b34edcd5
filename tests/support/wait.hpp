#pragma once
// Waiting in tests on what ends the wait: `done` polled until it holds, the bound only there for
// a hang, so that two busy cores (threads and processes scheduled late) never fail a test.

#include <chrono>
#include <thread>

namespace testsupport {

// Whether `done` held within `seconds` of real time, polled every `every`.
template <class F>
bool WaitUntil(F done, double seconds = 30.0,
               std::chrono::milliseconds every = std::chrono::milliseconds(2)) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!done()) {
        if (std::chrono::steady_clock::now() >= end) return done();
        std::this_thread::sleep_for(every);
    }
    return true;
}

}  // namespace testsupport
