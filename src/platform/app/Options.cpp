/*
 * Turns the argument list into an Options value in one pass from left to right, giving up at the
 * first mistake with a one-line message. Switches set a flag, while the other options consume the
 * following argument as well. Numbers are checked for form and range here, but names of scenes,
 * files and folders are stored as typed. An option given twice keeps its last value.
 */
#include "platform/app/Options.h"

#include <charconv>

namespace kb {

namespace {
// Accepts a decimal number only if it fills the whole text: "12" passes, while "12x", " 12", "+12"
// and a number too large for the type fail. After a failure `out` may still have changed ("12x"
// leaves 12), so callers must go by the result.
bool ParseInt(const std::string& text, long long& out) {
  const char* begin = text.data();
  const char* end = begin + text.size();
  auto [ptr, ec] = std::from_chars(begin, end, out);
  return ec == std::errc() && ptr == end && !text.empty();
}
}  // namespace

std::optional<Options> ParseOptions(const std::vector<std::string>& args, std::string& error) {
  Options o;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    // Moves `i` on to the value, so the main loop does not read it again as an option. `a` still
    // refers to the option's own name afterwards, which the second message relies on.
    auto value = [&](std::string& out) -> bool {
      if (i + 1 >= args.size()) {
        error = "the option " + a + " needs a value (see --help)";
        return false;
      }
      out = args[++i];
      if (out.empty()) {
        error = "the option " + a + " needs a value, not an empty text (see --help)";
        return false;
      }
      return true;
    };
    std::string v;
    if (a == "--help" || a == "-h") {
      // Parsing goes on after this, so a later unknown option still turns the whole call into an
      // error.
      o.help = true;
    } else if (a == "--headless") {
      o.headless = true;
    } else if (a == "--check") {
      o.check = true;
    } else if (a == "--fullscreen") {
      o.fullscreen = true;
    } else if (a == "--scene") {
      if (!value(o.scene)) return std::nullopt;
    } else if (a == "--frames") {
      if (!value(v)) return std::nullopt;
      // A negative count is refused because -1 is the default that means no limit; 0 is accepted.
      if (!ParseInt(v, o.frames) || o.frames < 0) {
        error = "--frames takes a whole number of frames, not \"" + v + "\"";
        return std::nullopt;
      }
    } else if (a == "--seed") {
      if (!value(v)) return std::nullopt;
      long long seed = 0;
      // The number is read as signed, so the largest seed is 9223372036854775807.
      if (!ParseInt(v, seed) || seed < 0) {
        error = "--seed takes a whole number, not \"" + v + "\"";
        return std::nullopt;
      }
      o.seed = static_cast<std::uint64_t>(seed);
      // Tells an explicit seed of 0 apart from no seed at all.
      o.seedGiven = true;
    } else if (a == "--data-dir") {
      if (!value(o.dataDir)) return std::nullopt;
    } else if (a == "--content") {
      if (!value(o.contentDir)) return std::nullopt;
    } else if (a == "--input") {
      if (!value(o.inputFile)) return std::nullopt;
    } else if (a == "--record") {
      if (!value(o.recordFile)) return std::nullopt;
    } else if (a == "--screenshot") {
      if (!value(o.screenshotFile)) return std::nullopt;
    } else if (a == "--size") {
      if (!value(v)) return std::nullopt;
      const size_t x = v.find('x');
      long long w = 0, h = 0;
      // For "1280x720" the x is at index 4, giving "1280" and "720". The npos test must come
      // first, since npos + 1 wraps to 0. "1280x" fails on its empty second half and "1x2x3" on
      // "2x3". Both sides may run from 64 to 16384 inclusive, which also keeps the casts to int
      // below lossless.
      if (x == std::string::npos || !ParseInt(v.substr(0, x), w) || !ParseInt(v.substr(x + 1), h) || w < 64 ||
          h < 64 || w > 16384 || h > 16384) {
        error = "--size takes WIDTHxHEIGHT, such as 1280x720, not \"" + v + "\"";
        return std::nullopt;
      }
      o.width = static_cast<int>(w);
      o.height = static_cast<int>(h);
    } else {
      error = "unknown option \"" + a + "\" (see --help)";
      return std::nullopt;
    }
  }
  return o;
}

// This text is written by hand, apart from the parser: a new option or a changed default size has
// to be entered here too.
std::string UsageText() {
  return "Kagebana: a ninja platformer.\n"
         "usage: kagebana [options]\n"
         "  --scene NAME       start in the scene NAME (\"Main Menu\", \"Level 1\", ...)\n"
         "  --headless         no window and no sound; fixed 1/60 s frames, as fast as possible\n"
         "  --frames N         stop after N frames\n"
         "  --seed N           seed every random choice (same seed + same input = same run)\n"
         "  --data-dir DIR     keep saves and the log in DIR instead of the user data folder\n"
         "  --content DIR      use another content folder\n"
         "  --input FILE       play recorded device input from FILE instead of the devices\n"
         "  --record FILE      record every device event of the run into FILE\n"
         "  --screenshot FILE  write a PNG of the last frame to FILE\n"
         "  --size WxH         first window size (default 1280x720)\n"
         "  --fullscreen       start in desktop fullscreen (F11 or Alt+Enter toggles)\n"
         "  --check            validate every scene, template and data file; exit 1 on problems\n"
         "  --help             this text\n";
}

}  // namespace kb
