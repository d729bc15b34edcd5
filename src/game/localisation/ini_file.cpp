/*
 * Reads INI text into named sections of key and value pairs, and keeps the order of the section
 * headers separately. Parse splits the text into lines, trims them and files each pair under the
 * latest header. The first occurrence wins for sections and keys alike, and lines that fit nowhere
 * are skipped without an error.
 */
#include "game/localisation/ini_file.hpp"

namespace {

bool IsSpace(char c) {
    return c == ' ' || c == '\t' || c == '\v' || c == '\f' || c == '\n' || c == '\r';
}

std::string_view Trim(std::string_view s) {
    while (!s.empty() && IsSpace(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && IsSpace(s.back()))
        s.remove_suffix(1);
    return s;
}

// Calls `line` for every line of `text`, ending lines at "\n", "\r" and "\r\n".
template <class F>
void ForEachLine(std::string_view text, F&& line) {
    std::size_t start = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\n' && text[i] != '\r') continue;
        line(text.substr(start, i - start));
        // Treats "\r\n" as one ending: in "a\r\nb" the index moves from 1 to 2 and the next line
        // starts at 3, so no empty line appears between them.
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
        start = i + 1;
    }
    // A last line without an ending still counts; text that ends in a line break adds no empty
    // line.
    if (start < text.size()) line(text.substr(start));
}

}  // namespace

IniFile IniFile::Parse(std::string_view text) {
    // Editors on some systems start UTF-8 files with a byte-order mark.
    constexpr std::string_view kBom = "\xEF\xBB\xBF";
    if (text.substr(0, kBom.size()) == kBom) text.remove_prefix(kBom.size());

    IniFile ini;
    std::map<std::string, std::string, std::less<>>* current = nullptr;
    ForEachLine(text, [&](std::string_view raw) {
        const std::string_view line = Trim(raw);
        // "[]" is too short to be a header. The name between the brackets is not trimmed, so "[ a
        // ]" and "[a]" are different sections.
        if (line.size() >= 3 && line.front() == '[' && line.back() == ']') {
            const std::string name(line.substr(1, line.size() - 2));
            if (ini.sections_.count(name)) {
                current = nullptr;  // a repeat: its lines are skipped up to the next header
                return;
            }
            current = &ini.sections_[name];
            ini.order_.push_back(name);
            return;
        }
        if (line.size() < 2) return;
        // Searching from index 1 means "=x" has no separator and is skipped. Only the first match
        // splits, so "a=b=c" gives key "a" and value "b=c".
        const std::size_t eq = line.find('=', 1);
        if (eq == std::string_view::npos || !current) return;
        const std::string_view key = Trim(line.substr(0, eq));
        if (key.empty()) return;
        current->emplace(std::string(key), std::string(Trim(line.substr(eq + 1))));
    });
    return ini;
}

// A key written as "key=" returns an empty string; nullopt means that the section or the key is
// absent.
std::optional<std::string> IniFile::Get(std::string_view section, std::string_view key) const {
    const auto s = sections_.find(section);
    if (s == sections_.end()) return std::nullopt;
    const auto k = s->second.find(key);
    if (k == s->second.end()) return std::nullopt;
    return k->second;
}

bool IniFile::HasSection(std::string_view section) const {
    return sections_.find(section) != sections_.end();
}
