#pragma once
// Pictures made in memory as the bytes of a PNG file, for serving as house adverts.
//
//   server.Get("/ad.png", [](auto&, auto& res) { res.set_content(FlatPng(40, 20), "image/png"); });

#include <string>
#include <vector>

namespace test_pictures {

// `rgba`: `height` rows of `width` pixels, top row first, four bytes a pixel. Empty when the
// sizes do not match the pixels.
std::string EncodePng(int width, int height, const std::vector<unsigned char>& rgba);

// Every byte of every pixel `level` (alpha included): a plain grey picture.
std::string FlatPng(int width, int height, unsigned char level = 200);

}  // namespace test_pictures
