/*
 * Gives each object a fresh atomic id and a shared handle that its destructor clears.
 */
#include "engine/core/object.hpp"

#include <atomic>

namespace engine {

namespace {
std::atomic<std::int64_t> nextInstanceId{1};
}

Object::Object() : handle_(std::make_shared<ObjectHandle>()), id_(nextInstanceId++) {
    handle_->object = this;
}

Object::~Object() {
    handle_->object = nullptr;
}

}  // namespace engine
