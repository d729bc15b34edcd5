// The save decoders: Base64, the cipher and its padding, then the JSON record. A damaged save
// is refused with an error, never a crash.

#include <exception>

#include "engine/core/json.hpp"
#include "fuzz_support.hpp"
#include "game/progress/des.hpp"
#include "game/progress/record_json.hpp"
#include "game/progress/skins_unlocker.hpp"
#include "game/progress/user_preferences.hpp"

namespace {
constexpr const char* kKey = "fuzzkey1";
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(fuzz::Text(data, size));
    // As stored: ciphered, in Base64.
    try {
        UserPreferences::Decode(text, kKey);
    } catch (const std::exception&) {
    }
    try {
        RecordJson::Read<SkinsUnlocker::UnlockProgressData>(DES::DecryptFromBase64(text, kKey));
    } catch (const std::exception&) {
    }
    // The record itself, as it is once deciphered.
    try {
        RecordJson::Read<SkinsUnlocker::UnlockProgressData>(text);
    } catch (const std::exception&) {
    }
    try {
        const engine::Json j = engine::ParseJson(text);
        (void)j.dump(2, ' ', false, engine::Json::error_handler_t::replace);
    } catch (const engine::JsonError&) {
    }
    return 0;
}
