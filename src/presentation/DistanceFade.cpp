/*
 * Sets a sound's volume each frame from the distance between this entity and the player found on
 * the first frame. With no player the volume is 0.
 */
#include "presentation/DistanceFade.h"

#include <algorithm>
#include <cmath>

#include "platform/audio/AudioSource.h"
#include "platform/core/Engine.h"
#include "platform/core/Entity.h"
#include "platform/core/Reflection.h"

namespace kb {

KB_REFLECT(DistanceFade) {
  t.Field("source", &DistanceFade::source);
  t.Field("maxVolume", &DistanceFade::maxVolume);
  t.Field("fullRange", &DistanceFade::fullRange);
  t.Field("silentRange", &DistanceFade::silentRange);
}

void DistanceFade::OnFirstFrame() {
  if (!source.Get()) source = GetComponent<AudioSource>();
  player_ = engine().FindWithTag("Player");
  // Sets the volume at once, so the sound does not spend this frame at its authored level.
  OnFrame();
}

void DistanceFade::OnFrame() {
  AudioSource* s = source.Get();
  if (!s) return;
  const Entity* player = player_.Get();
  float volume = 0.0f;
  if (player) {
    const Vec2 a = player->Position(), b = entity().Position();
    const float d = std::hypot(a.x - b.x, a.y - b.y);
    const float span = silentRange - fullRange;
    // With ranges 2 and 8, a distance of 5 gives (8 - 5) / 6 = 0.5. A span of zero or less would
    // break the division, so it becomes a hard cut at fullRange.
    const float t = span > 0.0f ? std::clamp((silentRange - d) / span, 0.0f, 1.0f) : (d <= fullRange ? 1.0f : 0.0f);
    volume = maxVolume * t;
  }
  s->volume = volume;
}

}  // namespace kb
