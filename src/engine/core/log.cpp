/*
 * Sends the engine's messages through one process-wide spdlog logger to several sinks: the console
 * from the start, a log file once Init has been given a folder, and one in-memory list per live
 * Capture. Write hands each message to the logger, and each sink then filters by its own level. A
 * background thread flushes the file, while a Capture sees only what is logged between its
 * construction and its destruction.
 */
#include "engine/core/log.hpp"

#include <spdlog/sinks/base_sink.h>
#include <spdlog/sinks/basic_file_sink.h>
#include <spdlog/sinks/stdout_color_sinks.h>
#include <spdlog/spdlog.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace engine::log {

namespace {

spdlog::level::level_enum ToSpd(Level level) {
    switch (level) {
        case Level::Debug:
            return spdlog::level::debug;
        case Level::Info:
            return spdlog::level::info;
        case Level::Warning:
            return spdlog::level::warn;
        case Level::Error:
            return spdlog::level::err;
    }
    // A value that none of the cases names counts as info.
    return spdlog::level::info;
}

std::shared_ptr<spdlog::logger>& Logger() {
    static std::shared_ptr<spdlog::logger> logger = [] {
        auto console = std::make_shared<spdlog::sinks::stderr_color_sink_mt>();
        console->set_level(spdlog::level::warn);
        console->set_pattern("%^[%l]%$ %v");
        auto l = std::make_shared<spdlog::logger>("springshot", console);
        // The logger lets debug through so that each sink's own level decides what it shows;
        // raising this would starve the file and the captures as well.
        l->set_level(spdlog::level::debug);
        l->flush_on(spdlog::level::warn);
        return l;
    }();
    return logger;
}

// Writes the file's buffered lines out once a second, so that a crash or a kill loses at most
// the last second; warnings and errors are written at once by the logger itself.
class FileFlusher {
public:
    // The thread starts with the first file only; a later call swaps the sink under the lock and
    // the running thread picks it up.
    void Watch(std::shared_ptr<spdlog::sinks::sink> file) {
        std::lock_guard lock(mutex_);
        file_ = std::move(file);
        if (!thread_.joinable()) {
            thread_ = std::thread([this] { Run(); });
        }
    }
    ~FileFlusher() {
        {
            // Set under the lock, so the change cannot fall between the thread's check of stop_
            // and its going to sleep, which would delay the exit by up to a second.
            std::lock_guard lock(mutex_);
            stop_ = true;
        }
        wake_.notify_all();
        if (thread_.joinable()) thread_.join();
        if (file_) file_->flush();
    }

private:
    void Run() {
        std::unique_lock lock(mutex_);
        while (!stop_) {
            // Waiting releases the mutex, so Watch can get in between flushes; the predicate ends
            // the wait early only for a stop, not for a spurious wake-up.
            wake_.wait_for(lock, std::chrono::seconds(1), [this] { return stop_; });
            if (file_) file_->flush();  // the sink locks itself
        }
    }

    std::mutex mutex_;
    std::condition_variable wake_;
    std::shared_ptr<spdlog::sinks::sink> file_;
    bool stop_ = false;
    std::thread thread_;
};

FileFlusher& Flusher() {
    static FileFlusher flusher;
    return flusher;
}

}  // namespace

void Init(const std::filesystem::path& storageDir, Level consoleLevel) {
    auto& logger = Logger();
    auto& sinks = logger->sinks();
    // The console is the front sink because Logger() creates it first and the others are appended
    // behind it.
    if (!sinks.empty()) sinks.front()->set_level(ToSpd(consoleLevel));
    if (storageDir.empty()) return;
    try {
        std::filesystem::create_directories(storageDir);
        // Each run starts a fresh log; the one before stays beside it.
        const auto current = storageDir / "springshot.log";
        // An empty log (a run that said nothing) does not push out the one before it.
        std::error_code ec;
        if (std::filesystem::exists(current, ec) && std::filesystem::file_size(current, ec) > 0) {
            std::filesystem::rename(current, storageDir / "springshot.prev.log", ec);
        }
        auto file = std::make_shared<spdlog::sinks::basic_file_sink_mt>(current.string(), true);
        file->set_pattern("[%Y-%m-%d %H:%M:%S.%e] [%l] %v");
        // The file takes info and above even when the console is quieter: with Warning the minimum
        // is info, with Debug it is debug.
        file->set_level(std::min(spdlog::level::info, ToSpd(consoleLevel)));
        sinks.push_back(file);
        Flusher().Watch(file);
    } catch (const std::exception& e) {
        logger->error("cannot open the log file in {}: {}", storageDir.string(), e.what());
    }
}

bool ParseLevel(std::string_view text, Level& out) {
    if (text == "debug") {
        out = Level::Debug;
    } else if (text == "info") {
        out = Level::Info;
    } else if (text == "warning" || text == "warn") {
        out = Level::Warning;
    } else if (text == "error") {
        out = Level::Error;
    } else {
        // `out` keeps its old value when the text is not recognised.
        return false;
    }
    return true;
}

void Write(Level level, std::string_view message) {
    // The message goes in as an argument, not as the format string, so braces in it are printed as
    // they are.
    Logger()->log(ToSpd(level), "{}", message);
}

struct Capture::Sink : spdlog::sinks::base_sink<std::mutex> {
    std::vector<Entry> entries;
    // Guards entries between the logging thread and the Capture methods that read or clear them;
    // the base class's own mutex covers only the sink's calls.
    mutable std::mutex readMutex;

protected:
    void sink_it_(const spdlog::details::log_msg& msg) override {
        Level level = msg.level >= spdlog::level::err    ? Level::Error
                      : msg.level >= spdlog::level::warn ? Level::Warning
                      : msg.level >= spdlog::level::info ? Level::Info
                                                         : Level::Debug;
        std::lock_guard lock(readMutex);
        // The payload is a view into the logger's buffer, so the text is copied to outlive the
        // call.
        entries.push_back({level, std::string(msg.payload.data(), msg.payload.size())});
    }
    void flush_() override {}
};

Capture::Capture() : sink_(std::make_shared<Sink>()) {
    Logger()->sinks().push_back(sink_);
}

Capture::~Capture() {
    auto& sinks = Logger()->sinks();
    // Compares by pointer, so only this capture's sink goes and other live captures stay attached.
    std::erase(sinks, std::static_pointer_cast<spdlog::sinks::sink>(sink_));
}

std::vector<Capture::Entry> Capture::entries() const {
    std::lock_guard lock(sink_->readMutex);
    return sink_->entries;
}

size_t Capture::Count(Level level) const {
    size_t n = 0;
    // Loops over the copy that entries() returns, so the lock is not held while counting.
    for (const auto& e : entries())
        n += e.level == level;
    return n;
}

size_t Capture::Count(Level level, std::string_view part) const {
    size_t n = 0;
    for (const auto& e : entries())
        n += e.level == level && e.text.find(part) != std::string::npos;
    return n;
}

void Capture::Clear() {
    std::lock_guard lock(sink_->readMutex);
    sink_->entries.clear();
}

}  // namespace engine::log
