#pragma once
// While one of these lives on a thread, the leak checker of sanitizer builds ignores what that
// thread allocates. Mesa keeps a few blocks (and its worker threads' state) for the life of the
// process and frees them only as the driver unloads, after the leak check has run: they are the
// driver's, not the game's. Elsewhere it does nothing.

// GCC names an address-sanitized build with __SANITIZE_ADDRESS__, clang with __has_feature.
#if defined(__SANITIZE_ADDRESS__)
#define ENGINE_LEAK_CHECKED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ENGINE_LEAK_CHECKED 1
#endif
#endif

#if defined(ENGINE_LEAK_CHECKED)
#include <sanitizer/lsan_interface.h>
#endif

namespace engine {

class DriverAllocations {
public:
#if defined(ENGINE_LEAK_CHECKED)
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
