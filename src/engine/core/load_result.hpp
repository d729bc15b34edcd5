#pragma once
// What a load came to: ok(), or the error it stopped at (already logged by the loader).
//
//   if (!world.LoadScene(path).ok()) return ExitCode::Failed;

#include <optional>
#include <string>
#include <utility>

#include "engine/core/json.hpp"

namespace engine {

class [[nodiscard]] LoadResult {
public:
    LoadResult() = default;
    LoadResult(LoadError error) : error_(std::move(error)) {}

    bool ok() const { return !error_; }
    // Only when not ok().
    const LoadError& error() const { return *error_; }
    // The error's text; empty when ok().
    std::string message() const { return error_ ? error_->what() : std::string(); }

private:
    std::optional<LoadError> error_;
};

}  // namespace engine
