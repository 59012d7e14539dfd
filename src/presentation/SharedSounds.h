#pragma once
// The shared sound effects, played through the scene's sound manager when it has one.

namespace kb {

class Engine;

void PlaySharedSound(Engine& engine, int index);
void PlayRandomKatanaSound(Engine& engine);

}  // namespace kb
