#pragma once
// What one picture the game loads (a texture, an icon, a house advert) may hold. Checked before
// it is decoded: a small file can claim a picture of gigabytes.

#include <cstddef>

namespace engine {

struct PictureLimits {
    std::size_t maxBytes = 16u << 20;       // the file
    std::size_t maxPixels = 4096u * 4096u;  // width times height
};

}  // namespace engine
