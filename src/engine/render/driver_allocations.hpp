#pragma once
// While one of these lives on a thread, the leak checker of sanitizer builds ignores what that
// thread allocates. Mesa keeps a few blocks (and its worker threads' state) for the life of the
// process and frees them only as the driver unloads, after the leak check has run: they are the
// driver's, not the game's. Elsewhere it does nothing.

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

namespace engine {

class DriverAllocations {
public:
#if defined(__SANITIZE_ADDRESS__)
    DriverAllocations() {
        __lsan_disable();
    }
    ~DriverAllocations() {
        __lsan_enable();
    }
#else
    // User-provided, so that holding one for its scope is not an unused variable.
    DriverAllocations() {}
    ~DriverAllocations() {}
#endif
    DriverAllocations(const DriverAllocations&) = delete;
    DriverAllocations& operator=(const DriverAllocations&) = delete;
};

}  // namespace engine
