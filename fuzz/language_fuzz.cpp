// Language documents: whatever the text, reading it ends with some sections and keys.

#include "fuzz_support.hpp"
#include "game/localisation/ini_file.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const IniFile ini = IniFile::Parse(fuzz::Text(data, size));
    for (const std::string& section : ini.Sections()) {
        if (!ini.HasSection(section)) __builtin_trap();
        (void)ini.Get(section, "title");
    }
    return 0;
}
