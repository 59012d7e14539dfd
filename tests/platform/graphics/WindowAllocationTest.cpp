// A steady frame of "Level 1" in a real window allocates nothing on the heap, counted at
// malloc (the C++ library's, SDL's and the window system's allocations included): the
// probe runs the level under a virtual display as the game does and reports where every
// allocation came from. Only the X11 client library (its replies to the window system's
// round trip at each present) and SDL's triangle rasteriser (now and then, for a rotated
// sprite: SDL's own, not ours to remove) may allocate; the test names what they do.

#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>
#include <string>

#include "support/TestGame.h"
#include "support/VirtualDisplay.h"

namespace kb {
namespace {

TEST(WindowAllocation, ASteadyWindowedFrameOfLevel1AllocatesNothingOutsideTheX11Library) {
#ifndef KB_WINDOW_PROBE
  GTEST_SKIP() << "built with the address sanitizer, which owns malloc: the count at malloc needs a plain build";
#else
  if (!test::HasVirtualDisplay())
    GTEST_SKIP() << "xvfb-run is not installed, so no virtual display can be started (tools/setup.sh installs it)";
  test::TempDir data;
  constexpr int kFrames = 300;
  // Ten seconds of warm-up: the level's opening (title card, fade) is over and every
  // texture, text line and queue has been made.
  const test::ProgramRun run = test::RunOnVirtualDisplay(
      "1280x720x24", "", KB_WINDOW_PROBE, {KB_CONTENT_DIR, data.path(), "Level 1", "600", std::to_string(kFrames)});
  const std::string& output = run.output;
  ASSERT_TRUE(run.exitedWithZero) << output;

  std::istringstream lines(output);
  std::string word;
  int frames = -1;
  long outside = 0, x11 = 0, triangles = 0;
  std::string named;
  for (std::string line; std::getline(lines, line);) {
    std::istringstream in(line);
    in >> word;
    if (word == "frames") {
      in >> frames;
    } else if (word == "site") {
      std::string object, tag;
      long count = 0;
      in >> object >> count >> tag;
      if (tag == "x11") {
        x11 += count;
        named += " " + object + ": " + std::to_string(count) + ";";
      } else if (tag == "triangles") {
        triangles += count;
      } else {
        outside += count;
        ADD_FAILURE() << object << " allocated " << count << " times in " << kFrames << " steady frames";
      }
    }
  }
  EXPECT_EQ(frames, kFrames) << output;
  EXPECT_EQ(outside, 0) << output;
  // What the X11 client library does at each present, for the record.
  RecordProperty("x11_allocations_per_frame", std::to_string(static_cast<double>(x11) / kFrames));
  std::printf("X11 client library, per frame: %.1f allocations (%s )\n", static_cast<double>(x11) / kFrames,
              named.c_str());
  std::printf("SDL's triangle rasteriser (rotated sprites): %ld allocations in %d frames\n", triangles, kFrames);
#endif
}

}  // namespace
}  // namespace kb
