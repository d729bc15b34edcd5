#pragma once
// A language document in its INI form, read line by line:
//   - lines end at "\n", "\r" or "\r\n" and are trimmed of white space at both ends;
//   - "[name]" of at least three characters opens a section; the name is kept as written,
//     spaces inside the brackets too ("[]" is not a header);
//   - any other line with an "=" after its first character is "key = value": the key is the
//     text before that "=", the value the text after it, both trimmed; the value is literal
//     (no quotes removed, no inline comments, further "=" kept);
//   - everything else is skipped, so ";" and "#" lines are only comments while they hold no "=";
//   - key lines before the first header, a repeated section with all its lines, and repeated
//     keys within a section are skipped: the first one wins;
//   - section names and keys match exactly, case included.

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class IniFile {
public:
    static IniFile Parse(std::string_view text);

    // The value of `key` in `section`, or none when either is missing.
    std::optional<std::string> Get(std::string_view section, std::string_view key) const;
    bool HasSection(std::string_view section) const;
    // Section names in the order the document gives them.
    const std::vector<std::string>& Sections() const { return order_; }

private:
    std::map<std::string, std::map<std::string, std::string, std::less<>>, std::less<>> sections_;
    std::vector<std::string> order_;
};
