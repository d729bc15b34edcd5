#pragma once
// The order of the objects under one parent, or of one scene's roots: the order searches and
// drawing walk them in.

#include <memory>
#include <vector>

namespace engine {

class GameObject;

using Siblings = std::vector<std::unique_ptr<GameObject>>;

// Where `object` stands among `list`; 0 when it is not there.
int IndexAmong(const Siblings& list, const GameObject& object);
// Moves `object` to `index`, kept within the list; false when the list is empty.
bool MoveAmong(Siblings& list, const GameObject& object, int index);

}  // namespace engine
