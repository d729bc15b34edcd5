#include "app/type_registry.hpp"

namespace app {

void RegisterAllTypes(engine::Registry& registry) { engine::RegisterCoreTypes(registry); }

}  // namespace app
