/*
 * Creates the platform services and moves each one into the engine. The audio service is built
 * with its device still closed, and opening it is requested once the Graphics constructor has
 * returned. The result reflects graphics alone, and the user interface services are added even
 * when graphics failed.
 */
#include "platform/app/Services.h"

#include <memory>

#include "platform/audio/AudioSystem.h"
#include "platform/core/Engine.h"
#include "platform/graphics/Graphics.h"
#include "platform/input/InputSystem.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/ui/Notices.h"
#include "platform/ui/UiSystem.h"

namespace kb {

bool InstallServices(Engine& engine, const Options& options) {
  engine.AddService(std::make_unique<InputSystem>(engine));
  engine.AddService(std::make_unique<PhysicsWorld>(engine));
  auto audio = std::make_unique<AudioSystem>(engine, !options.headless, /*openLater=*/true);
  // Taken before the move empties `audio`; the object stays where it is on the heap.
  AudioSystem& sound = *audio;
  engine.AddService(std::move(audio));
  GraphicsOptions g;
  g.headless = options.headless;
  g.width = options.width;
  g.height = options.height;
  g.fullscreen = options.fullscreen;
  auto graphics = std::make_unique<Graphics>(engine, g);
  const bool ok = graphics->Ok();
  sound.OpenDeviceInBackground();  // the video system is up: nothing else starts SDL now
  engine.AddService(std::move(graphics));
  engine.AddService(std::make_unique<UiSystem>(engine));
  engine.AddService(std::make_unique<Notices>(engine));  // over the user interface
  return ok;
}

}  // namespace kb
