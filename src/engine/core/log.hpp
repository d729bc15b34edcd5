#pragma once
// The engine log at three levels, written to the console and, once a storage folder is known,
// to springshot.log in it; below them a debug level for what must stay silent in play (adverts,
// house adverts, web transfers failing), shown only when asked for (--log-level debug).

#include <fmt/format.h>

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace engine::log {

enum class Level { Debug, Info, Warning, Error };

// Console output from `consoleLevel` up; the file from information up, debug lines too when the
// console shows them. An empty folder means no file.
void Init(const std::filesystem::path& storageDir, Level consoleLevel);
bool ParseLevel(std::string_view text, Level& out);
void Write(Level level, std::string_view message);

template <class... A>
void Debug(fmt::format_string<A...> f, A&&... a) {
    Write(Level::Debug, fmt::format(f, std::forward<A>(a)...));
}
template <class... A>
void Info(fmt::format_string<A...> f, A&&... a) {
    Write(Level::Info, fmt::format(f, std::forward<A>(a)...));
}
template <class... A>
void Warning(fmt::format_string<A...> f, A&&... a) {
    Write(Level::Warning, fmt::format(f, std::forward<A>(a)...));
}
template <class... A>
void Error(fmt::format_string<A...> f, A&&... a) {
    Write(Level::Error, fmt::format(f, std::forward<A>(a)...));
}

// Collects what is logged while it exists (for tests).
class Capture {
public:
    struct Entry {
        Level level;
        std::string text;
    };
    Capture();
    ~Capture();
    Capture(const Capture&) = delete;
    Capture& operator=(const Capture&) = delete;

    std::vector<Entry> entries() const;
    size_t Count(Level level) const;
    // Entries of that level whose text contains `part`.
    size_t Count(Level level, std::string_view part) const;
    void Clear();

private:
    struct Sink;
    std::shared_ptr<Sink> sink_;
};

}  // namespace engine::log
