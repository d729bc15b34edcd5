// How a language document is read: one row per rule, each naming the line it is about.

#include "game/localisation/ini_file.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

// A table of small documents is parsed one by one, and a single section and key is looked up in
// each, so every row pins one rule of the reader. A row that expects nullopt demands that nothing
// is found, which is a different answer from an empty value. The two plain tests after the table
// cover what one lookup cannot show: the order and uniqueness of section names, and documents that
// yield no section.
struct IniCase {
    const char* what;
    const char* document;
    const char* section;
    const char* key;
    std::optional<std::string> expected;  // none: the lookup finds nothing
};

// GoogleTest finds this overload through the argument's namespace and uses it to print the
// parameter, so a failure shows the row's description instead of the struct's raw bytes.
void PrintTo(const IniCase& c, std::ostream* os) {
    *os << c.what;
}

class IniRules : public ::testing::TestWithParam<IniCase> {};

// Both sides are compared as optionals, so a row fails when its value is missing and also when
// something is found where nothing may be.
TEST_P(IniRules, Lookup) {
    const IniCase& c = GetParam();
    const IniFile ini = IniFile::Parse(c.document);
    EXPECT_EQ(ini.Get(c.section, c.key), c.expected) << c.what;
}

// Rows that begin with dots continue the row before them, so they have to stay in this order. The
// search for the sign starts at a line's second character: "=k=v" gives the key "=k" and the value
// "v", while "=text" has no later sign and is no key line.
const IniCase kCases[] = {
    {"spaces around both signs and at the end", "[greeting]\ntext = Hello = World  \n", "greeting",
     "text", "Hello = World"},
    {"a plain key line", "[menu_play]\ntext=PLAY", "menu_play", "text", "PLAY"},
    {"line feed ends lines", "[a]\ntext=1\n[b]\ntext=2\n", "b", "text", "2"},
    {"carriage return alone ends lines", "[a]\rtext=1\r[b]\rtext=2\r", "b", "text", "2"},
    {"carriage return and line feed end one line", "[a]\r\ntext=1\r\n\r\n[b]\r\ntext=2\r\n", "a",
     "text", "1"},
    {"no line break after the last line", "[a]\ntext=last", "a", "text", "last"},
    {"lines are trimmed of tabs and spaces", "\t [a] \t\n\t text \t=\t x \t\n", "a", "text", "x"},
    {"spaces inside the brackets belong to the name", "[ a ]\ntext=x", " a ", "text", "x"},
    {"...so the trimmed name finds nothing", "[ a ]\ntext=x", "a", "text", std::nullopt},
    {"a three-character header", "[x]\ntext=1", "x", "text", "1"},
    {"[] is not a header: its lines stay in the section before", "[a]\n[]\ntext=1", "a", "text",
     "1"},
    {"a bracket without its pair is no header", "[a]\n[b\ntext=1", "a", "text", "1"},
    {"a header may hold other characters", "[a=b]\ntext=1", "a=b", "text", "1"},
    {"the value may be empty", "[a]\ntext=\n", "a", "text", ""},
    {"the value keeps further signs", "[a]\ntext==x=", "a", "text", "=x="},
    {"an = as the first character makes no key", "[a]\n=text\n", "a", "", std::nullopt},
    {"the key ends at the first = after the first character", "[a]\n=k=v\n", "a", "=k", "v"},
    {"quotes are kept", "[a]\ntext=\"PLAY\"", "a", "text", "\"PLAY\""},
    {"no inline comment", "[a]\ntext=PLAY ; the button", "a", "text", "PLAY ; the button"},
    {"a ; line with = is a key line", "[a]\n;text=x\n", "a", ";text", "x"},
    {"a # line with = is a key line", "[a]\n# note=y\n", "a", "# note", "y"},
    {"a ; line without = is skipped", "[a]\n; a comment\ntext=1", "a", "text", "1"},
    {"key lines before the first header are skipped", "text=early\n[a]\n", "a", "text",
     std::nullopt},
    {"a repeated section starts nothing", "[g]\ntext=first\n[g]\ntext=second\nmore=1\n", "g",
     "text", "first"},
    {"...and its new keys are skipped too", "[g]\ntext=first\n[g]\nmore=1\n", "g", "more",
     std::nullopt},
    {"...up to the next header", "[g]\ntext=1\n[g]\ntext=2\n[h]\ntext=3\n", "h", "text", "3"},
    {"the first line for a key wins", "[a]\ntext=one\ntext=two\n", "a", "text", "one"},
    {"section names match with case", "[Greeting]\ntext=Hi", "greeting", "text", std::nullopt},
    {"keys match with case", "[a]\nText=Hi", "a", "text", std::nullopt},
    {"a byte-order mark does not hide the first header", "\xEF\xBB\xBF[a]\ntext=1", "a", "text",
     "1"},
    {"UTF-8 text passes unchanged", "[tr]\ntext=OYNA ığüşöç İĞÜŞÖÇ", "tr", "text",
     "OYNA ığüşöç İĞÜŞÖÇ"},
    {"the backslash sequences are left to the lookup", "[a]\ntext=Line1\\nLine2", "a", "text",
     "Line1\\nLine2"},
};

// Each row is reported as its own test, numbered by its place in the table, so a row put in the
// middle renumbers those after it.
INSTANTIATE_TEST_SUITE_P(Document, IniRules, ::testing::ValuesIn(kCases));

// The key line before the first header is dropped, "[]" and "[ab" are no headers, and the second
// [b] adds no name, which leaves b, a, c. Sections count even though none of them holds a key.
TEST(IniFile, SectionsInDocumentOrderEachOnce) {
    const IniFile ini = IniFile::Parse("k=v\n[b]\n[a]\n[]\n[b]\n[ab\n[c]\n");
    EXPECT_EQ(ini.Sections(), (std::vector<std::string>{"b", "a", "c"}));
    EXPECT_TRUE(ini.HasSection("a"));
    EXPECT_FALSE(ini.HasSection("ab"));
}

TEST(IniFile, EmptyAndBlankDocumentsHoldNothing) {
    for (const char* text : {"", "\n\r\n\r", "   \t  ", "[]", "=", "[a"}) {
        const IniFile ini = IniFile::Parse(text);
        EXPECT_TRUE(ini.Sections().empty()) << '"' << text << '"';
    }
}

}  // namespace
