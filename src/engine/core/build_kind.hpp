#pragma once
// Whether this is a development build. Release builds (configured with SPRINGSHOT_RELEASE=ON)
// switch off the shortcuts meant for developers and testers.

namespace engine {

#ifdef SPRINGSHOT_RELEASE_BUILD
inline constexpr bool kDevelopmentBuild = false;
#else
inline constexpr bool kDevelopmentBuild = true;
#endif

}  // namespace engine
