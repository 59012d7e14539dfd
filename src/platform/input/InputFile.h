#pragma once
// Input files: frame-stamped device input, one change per line. Recordings, bots, bug
// reports and tests use them; README.md ("Input files") documents the format.
//
//   # comment
//   12 key down space
//   40 pad 0 axis leftx 0.75
//   41 touch down 1 0.40 0.80

#include <cstdint>
#include <fstream>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/input/InputEvent.h"

namespace kb {

/// An event and the frame it belongs to (1 = the first frame after playback started).
struct TimedInputEvent {
  std::uint64_t frame = 0;
  InputEvent event;
};

/// The text of one event after its frame number ("key down w"). Only recorded kinds
/// (IsRecordedEvent) have a text form; others give "".
std::string FormatInputEvent(const InputEvent& event);

/// Parses the text after the frame number. Returns false with `error` naming the field
/// that is wrong ("unknown key 'ww'").
bool ParseInputEvent(std::string_view text, InputEvent& event, std::string& error);

/// Parses a whole input file. Blank lines and lines starting with '#' are skipped; frames
/// must not decrease. Every bad line adds "FILE:LINE: message" to `errors`; the result
/// is only complete when `errors` stays empty.
std::vector<TimedInputEvent> ParseInputFile(std::string_view text, const std::string& fileName,
                                            std::vector<std::string>& errors);

/// Writes events to an input file as they happen.
class InputRecorder {
 public:
  /// Opens (truncates) `path` and writes a header comment. False when it cannot.
  bool Open(const std::string& path, const std::string& headerComment);
  bool IsOpen() const { return out_ && out_->is_open(); }
  /// Appends one line; only recorded kinds are written.
  void Write(std::uint64_t frame, const InputEvent& event);
  /// Pushes what was written to the disk (once a frame, so a crash keeps the run).
  void Flush();
  void Close();
  const std::string& path() const { return path_; }
  /// True once a write or a flush failed (a full disk, a file size limit): the file
  /// ends early, perhaps in the middle of a line.
  bool Failed() const { return failed_; }

 private:
  // Made when a recording starts: a stream sets up the C++ library's locales, which a
  // run that records nothing does not need.
  std::unique_ptr<std::ofstream> out_;
  std::string path_;
  bool dirty_ = false;
  bool failed_ = false;
};

}  // namespace kb
