#pragma once
// Bytes as text and back (RFC 4648, with padding), for binary data inside JSON lines.

#include <optional>
#include <string>
#include <string_view>

namespace engine::base64 {

std::string Encode(std::string_view bytes);
// Empty for text that is not padded base64 of the standard alphabet.
std::optional<std::string> Decode(std::string_view text);

}  // namespace engine::base64
