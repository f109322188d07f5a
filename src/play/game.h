#pragma once
// Registers every component class of the game with the runtime's registry, with the
// execution orders that level start relies on.
namespace fg {
class Registry;
void RegisterGameComponents(Registry& registry);
}  // namespace fg
