// Stands in for a game source that reaches past the platform: the layer check must refuse it.
#include <SDL2/SDL.h>
#include "platform/physics/internal/PhysicsInternal.h"
