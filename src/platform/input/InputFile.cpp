/*
 * Converts input events to and from lines of text, and writes such lines to a recording. In a file
 * each line is a frame number followed by one event; ParseInputFile splits off the number and
 * hands the rest to ParseInputEvent, which walks its words with a Reader. InputRecorder goes the
 * other way, putting the frame in front of what FormatInputEvent returns. Formatter and parser
 * spell out the same grammar separately, so a changed word or field order has to be changed in
 * both.
 */
#include "platform/input/InputFile.h"

#include <charconv>
#include <cmath>

namespace kb {

namespace {

// Equal to kMaxGamepads, so a pad number accepted here is also a slot that InputDevices::Apply
// accepts.
constexpr int kMaxPads = 16;
constexpr int kMaxFingerId = 1 << 20;
constexpr float kMaxWindowSide = 65536.0f;

// Called without a precision, to_chars gives the shortest text that reads back as the same float,
// whatever the locale: 0.1f becomes 0.1.
std::string Number(float v) {
  char buf[32];
  auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v);
  return ec == std::errc() ? std::string(buf, end) : std::string("0");
}

// The words are views into the text, which must outlive them. A carriage return counts as a space,
// so events in files with Windows line ends parse too.
std::vector<std::string_view> Words(std::string_view text) {
  std::vector<std::string_view> words;
  size_t i = 0;
  while (i < text.size()) {
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t' || text[i] == '\r')) ++i;
    size_t j = i;
    while (j < text.size() && text[j] != ' ' && text[j] != '\t' && text[j] != '\r') ++j;
    if (j > i) words.push_back(text.substr(i, j - i));
    i = j;
  }
  return words;
}

// The whole word must be a number, so 1.5x fails. from_chars also accepts inf and nan, which the
// last test turns away. After a failure `out` may already have been overwritten.
bool ParseFloat(std::string_view word, float& out) {
  auto [ptr, ec] = std::from_chars(word.data(), word.data() + word.size(), out);
  return ec == std::errc() && ptr == word.data() + word.size() && std::isfinite(out);
}

// Fails on trailing characters, as in 12a, and on numbers too large for an int.
bool ParseInt(std::string_view word, int& out) {
  auto [ptr, ec] = std::from_chars(word.data(), word.data() + word.size(), out);
  return ec == std::errc() && ptr == word.data() + word.size();
}

const char* MouseButtonWord(int b) { return b == 0 ? "left" : b == 1 ? "right" : "middle"; }

// A small reader over the words of one line that produces the error texts.
struct Reader {
  // Each method takes the next word or words and returns false with `error` set when they do not
  // fit. Callers chain them with && and ||, stopping at the first failure, so its message is the
  // one that remains.
  std::vector<std::string_view> words;
  size_t next = 0;
  std::string& error;

  bool Word(std::string_view& out, const char* what) {
    if (next >= words.size()) {
      error = std::string("missing ") + what;
      return false;
    }
    out = words[next++];
    return true;
  }
  bool Float(float& out, const char* what, float lo, float hi) {
    std::string_view w;
    if (!Word(w, what)) return false;
    if (!ParseFloat(w, out)) {
      error = std::string("bad ") + what + " '" + std::string(w) + "'";
      return false;
    }
    // ParseFloat has ruled out NaN, which would pass both comparisons.
    if (out < lo || out > hi) {
      error = std::string(what) + " " + std::string(w) + " is outside " + Number(lo) + ".." + Number(hi);
      return false;
    }
    return true;
  }
  bool Int(int& out, const char* what, int lo, int hi) {
    std::string_view w;
    if (!Word(w, what)) return false;
    // Bad spelling and bad range share one message that states the limits: pad number 16 gives
    // "bad pad number '16' (0..15)".
    if (!ParseInt(w, out) || out < lo || out > hi) {
      error = std::string("bad ") + what + " '" + std::string(w) + "' (" + std::to_string(lo) + ".." +
              std::to_string(hi) + ")";
      return false;
    }
    return true;
  }
  bool UpDown(bool& down) {
    std::string_view w;
    if (!Word(w, "'down' or 'up'")) return false;
    if (w != "down" && w != "up") {
      error = "expected 'down' or 'up', not '" + std::string(w) + "'";
      return false;
    }
    down = w == "down";
    return true;
  }
  // Called last in a chain, so that leftover words are reported and not silently dropped.
  bool End() {
    if (next < words.size()) {
      error = "unexpected '" + std::string(words[next]) + "' at the end";
      return false;
    }
    return true;
  }
};

}  // namespace

// Returns an empty string for the virtual kinds, which have no text form; InputRecorder::Write
// filters them out before calling.
std::string FormatInputEvent(const InputEvent& e) {
  const std::string pad = "pad " + std::to_string(e.device) + " ";
  switch (e.type) {
    case InputEventType::KeyDown: return "key down " + std::string(KeyCodeName(e.key));
    case InputEventType::KeyUp: return "key up " + std::string(KeyCodeName(e.key));
    case InputEventType::PadConnect: return pad + "connect" + (e.name.empty() ? "" : " " + e.name);
    case InputEventType::PadDisconnect: return pad + "disconnect";
    case InputEventType::PadButtonDown: return pad + "button down " + std::string(GamepadButtonName(e.button));
    case InputEventType::PadButtonUp: return pad + "button up " + std::string(GamepadButtonName(e.button));
    case InputEventType::PadAxis: return pad + "axis " + std::string(GamepadAxisName(e.axis)) + " " + Number(e.x);
    case InputEventType::MouseMove: return "mouse move " + Number(e.x) + " " + Number(e.y);
    case InputEventType::MouseButtonDown: return std::string("mouse button down ") + MouseButtonWord(e.device);
    case InputEventType::MouseButtonUp: return std::string("mouse button up ") + MouseButtonWord(e.device);
    case InputEventType::MouseWheel: return "mouse wheel " + Number(e.x) + " " + Number(e.y);
    case InputEventType::TouchDown:
      return "touch down " + std::to_string(e.device) + " " + Number(e.x) + " " + Number(e.y);
    case InputEventType::TouchMove:
      return "touch move " + std::to_string(e.device) + " " + Number(e.x) + " " + Number(e.y);
    case InputEventType::TouchUp:
      return "touch up " + std::to_string(e.device) + " " + Number(e.x) + " " + Number(e.y);
    case InputEventType::WindowSize: return "window " + Number(e.x) + " " + Number(e.y);
    default: return "";
  }
}

// On success `e` owns its data and does not refer to `text`. On failure it may be half filled, so
// use it only when the result is true; `error` is written only on failure.
bool ParseInputEvent(std::string_view text, InputEvent& e, std::string& error) {
  Reader r{Words(text), 0, error};
  // Clears what the caller's event held before, since each kind fills only its own fields.
  e = InputEvent{};
  std::string_view kind;
  if (!r.Word(kind, "event kind")) return false;
  if (kind == "key") {
    bool down = false;
    std::string_view name;
    if (!r.UpDown(down) || !r.Word(name, "key name")) return false;
    const auto key = ParseKeyCode(name);
    // None can be a parsed name but not a usable key: InputDevices::Apply refuses it.
    if (!key || *key == KeyCode::None) {
      error = "unknown key '" + std::string(name) + "'";
      return false;
    }
    e = InputEvent::Key(*key, down);
    return r.End();
  }
  if (kind == "pad") {
    int pad = 0;
    std::string_view what;
    if (!r.Int(pad, "pad number", 0, kMaxPads - 1) || !r.Word(what, "pad event")) return false;
    e.device = pad;
    if (what == "connect") {
      e.type = InputEventType::PadConnect;
      // The rest of the line is the pad's name.
      for (size_t i = r.next; i < r.words.size(); ++i) {
        // Words are joined by one space, so a run of spaces within a name shrinks to one. Without
        // any words the name stays empty.
        if (!e.name.empty()) e.name += ' ';
        e.name += r.words[i];
      }
      return true;
    }
    if (what == "disconnect") {
      e.type = InputEventType::PadDisconnect;
      return r.End();
    }
    if (what == "button") {
      bool down = false;
      std::string_view name;
      if (!r.UpDown(down) || !r.Word(name, "button name")) return false;
      const auto button = ParseGamepadButton(name);
      if (!button) {
        error = "unknown pad button '" + std::string(name) + "'";
        return false;
      }
      e.type = down ? InputEventType::PadButtonDown : InputEventType::PadButtonUp;
      e.button = *button;
      return r.End();
    }
    if (what == "axis") {
      std::string_view name;
      if (!r.Word(name, "axis name")) return false;
      const auto axis = ParseGamepadAxis(name);
      if (!axis) {
        error = "unknown pad axis '" + std::string(name) + "'";
        return false;
      }
      const bool trigger = *axis == GamepadAxis::LeftTrigger || *axis == GamepadAxis::RightTrigger;
      e.type = InputEventType::PadAxis;
      e.axis = *axis;
      // The same limits as in InputDevices::Apply, but a value outside them is an error here,
      // while Apply clamps it.
      return r.Float(e.x, "axis value", trigger ? 0.0f : -1.0f, 1.0f) && r.End();
    }
    error = "unknown pad event '" + std::string(what) + "'";
    return false;
  }
  if (kind == "mouse") {
    std::string_view what;
    if (!r.Word(what, "mouse event")) return false;
    if (what == "move" || what == "wheel") {
      e.type = what == "move" ? InputEventType::MouseMove : InputEventType::MouseWheel;
      return r.Float(e.x, "x", -1e6f, 1e6f) && r.Float(e.y, "y", -1e6f, 1e6f) && r.End();
    }
    if (what == "button") {
      bool down = false;
      std::string_view name;
      if (!r.UpDown(down) || !r.Word(name, "mouse button")) return false;
      if (name == "left") e.device = 0;
      else if (name == "right") e.device = 1;
      else if (name == "middle") e.device = 2;
      else {
        error = "unknown mouse button '" + std::string(name) + "' (left, right or middle)";
        return false;
      }
      e.type = down ? InputEventType::MouseButtonDown : InputEventType::MouseButtonUp;
      return r.End();
    }
    error = "unknown mouse event '" + std::string(what) + "'";
    return false;
  }
  if (kind == "touch") {
    std::string_view what;
    if (!r.Word(what, "touch event")) return false;
    if (what == "down") e.type = InputEventType::TouchDown;
    else if (what == "move") e.type = InputEventType::TouchMove;
    else if (what == "up") e.type = InputEventType::TouchUp;
    else {
      error = "unknown touch event '" + std::string(what) + "'";
      return false;
    }
    if (!r.Int(e.device, "finger id", 0, kMaxFingerId)) return false;
    // A finger lifted may leave out where it was.
    if (e.type == InputEventType::TouchUp && r.next == r.words.size()) {
      // Negative coordinates make InputDevices::Apply keep the finger's last position.
      e.x = e.y = -1.0f;
      return true;
    }
    return r.Float(e.x, "x", 0.0f, 1.0f) && r.Float(e.y, "y", 0.0f, 1.0f) && r.End();
  }
  if (kind == "window") {
    e.type = InputEventType::WindowSize;
    return r.Float(e.x, "width", 1.0f, kMaxWindowSide) && r.Float(e.y, "height", 1.0f, kMaxWindowSide) &&
           r.End();
  }
  error = "unknown event kind '" + std::string(kind) + "'";
  return false;
}

// A bad line adds a message and is left out, and reading goes on, so one pass reports the faults
// of the whole file. The returned events can therefore be incomplete; check `errors` as well.
std::vector<TimedInputEvent> ParseInputFile(std::string_view text, const std::string& fileName,
                                            std::vector<std::string>& errors) {
  std::vector<TimedInputEvent> events;
  std::uint64_t lastFrame = 0;
  int lineNumber = 0;
  size_t pos = 0;
  while (pos <= text.size()) {
    // The last line may lack its line break: find then gives npos, which min turns into the text's
    // end.
    const size_t end = std::min(text.find('\n', pos), text.size());
    std::string_view line = text.substr(pos, end - pos);
    pos = end + 1;
    // Counted before blank and comment lines are skipped, so messages carry the line number an
    // editor shows.
    ++lineNumber;
    const size_t first = line.find_first_not_of(" \t\r");
    if (first == std::string_view::npos || line[first] == '#') {
      if (end == text.size()) break;
      continue;
    }
    line = line.substr(first);
    const auto where = fileName + ":" + std::to_string(lineNumber) + ": ";
    const size_t space = line.find_first_of(" \t");
    const std::string_view frameWord = line.substr(0, space);
    std::uint64_t frame = 0;
    // Reading into an unsigned type also refuses a minus sign, and a number too big for 64 bits
    // fails.
    auto [ptr, ec] = std::from_chars(frameWord.data(), frameWord.data() + frameWord.size(), frame);
    if (ec != std::errc() || ptr != frameWord.data() + frameWord.size()) {
      errors.push_back(where + "the line must start with a frame number, not '" + std::string(frameWord) + "'");
    } else if (frame < lastFrame) {
      errors.push_back(where + "frame " + std::to_string(frame) + " comes after frame " +
                       std::to_string(lastFrame) + "; frames must not decrease");
    } else {
      TimedInputEvent timed;
      timed.frame = frame;
      std::string error;
      // A line with nothing but a frame number passes on empty text and gets the message "missing
      // event kind".
      if (ParseInputEvent(space == std::string_view::npos ? std::string_view() : line.substr(space), timed.event,
                          error)) {
        // Moves on only for an accepted line. If a line at frame 900 has a bad event, a following
        // line at frame 12 is still measured against the last good frame. Equal frames are
        // allowed, and their events keep the file's order.
        lastFrame = frame;
        events.push_back(std::move(timed));
      } else {
        errors.push_back(where + error);
      }
    }
    if (end == text.size()) break;
  }
  return events;
}

// An existing file at this path is emptied. The header must be a single line, as only its start
// gets the # that makes ParseInputFile skip it.
bool InputRecorder::Open(const std::string& path, const std::string& headerComment) {
  Close();
  // Reset after Close, which may set it for the previous recording; from here on it speaks for the
  // new file only.
  failed_ = false;
  out_ = std::make_unique<std::ofstream>(path, std::ios::out | std::ios::trunc);
  if (!*out_) {
    out_.reset();
    return false;
  }
  path_ = path;
  *out_ << "# " << headerComment << "\n";
  // Flushing at once lets a failed first write show in the return value.
  out_->flush();
  return static_cast<bool>(*out_);
}

// Frames must be passed in non-decreasing order, or ParseInputFile will reject the line when the
// recording is read. The text may stay in the stream's buffer until Flush or Close.
void InputRecorder::Write(std::uint64_t frame, const InputEvent& event) {
  if (!IsOpen() || !IsRecordedEvent(event.type)) return;
  *out_ << frame << ' ' << FormatInputEvent(event) << '\n';
  dirty_ = true;
}

// Does nothing when no event was written since the last call, so frames without input cost no disk
// access.
void InputRecorder::Flush() {
  if (dirty_ && IsOpen()) {
    out_->flush();
    // Stays set until the next Open. The stream keeps its error state too, so later writes to it
    // have no effect.
    if (!*out_) failed_ = true;
  }
  dirty_ = false;
}

// Can be called with nothing open, as Open does before a first recording. The flush comes before
// the close so that an error in the last buffered lines still reaches failed_.
void InputRecorder::Close() {
  if (IsOpen()) {
    out_->flush();
    if (!*out_) failed_ = true;
    out_->close();
  }
  out_.reset();
  dirty_ = false;
}

}  // namespace kb
