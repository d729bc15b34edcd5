#include "app/type_registry.hpp"

#include "game/progress/progress_types.hpp"

namespace app {

void RegisterAllTypes(engine::Registry& registry) {
    engine::RegisterCoreTypes(registry);
    RegisterProgressTypes(registry);
}

}  // namespace app
