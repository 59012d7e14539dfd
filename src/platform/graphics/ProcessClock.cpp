#include "platform/graphics/ProcessClock.h"

#include <SDL2/SDL.h>

#include <cmath>
#include <cstdio>
#include <cstring>

#ifdef __linux__
#include <time.h>
#include <unistd.h>
#endif

namespace kb {

long long MillisecondsSinceStart() {
#ifdef __linux__
  // /proc/self/stat in one read into a fixed buffer: field 22 is the start time in clock
  // ticks after boot; the command name (field 2) may hold spaces and brackets.
  char text[1024];
  std::FILE* file = std::fopen("/proc/self/stat", "r");
  if (file) {
    const size_t n = std::fread(text, 1, sizeof(text) - 1, file);
    std::fclose(file);
    text[n] = '\0';
    const char* p = std::strrchr(text, ')');
    unsigned long long startTicks = 0;
    int field = 2;
    while (p && *p && field < 22) {
      if (*p == ' ') {
        ++field;
        if (field == 22) startTicks = std::strtoull(p + 1, nullptr, 10);
      }
      ++p;
    }
    timespec now{};
    if (field == 22 && startTicks > 0 && clock_gettime(CLOCK_BOOTTIME, &now) == 0) {
      const double started = static_cast<double>(startTicks) / static_cast<double>(sysconf(_SC_CLK_TCK));
      return std::llround((static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9 - started) * 1000.0);
    }
  }
#endif
  return static_cast<long long>(SDL_GetTicks64());
}

}  // namespace kb
