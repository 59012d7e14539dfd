// The text form of device input: every kind survives a write and a read, and bad lines
// are refused with the file, the line and what is wrong.

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>

#include "platform/input/InputFile.h"
#include "support/TestGame.h"

namespace kb {
namespace {

// Checks the text form of input events in both directions. Single events go through
// FormatInputEvent and ParseInputEvent, whole texts through ParseInputFile, and InputRecorder
// writes a real file whose full content is compared. ParseInputFile reports problems by appending
// to a list the caller owns, so each text is parsed with a fresh list and the number of entries is
// part of the check.
TEST(InputFileTest, EveryRecordedKindReadsBackAsWritten) {
  // The name contains a space and brackets, so the reader has to take more than one word as the
  // name.
  InputEvent connect = InputEvent::Of(InputEventType::PadConnect, 3);
  connect.name = "Some Pad (wireless)";
  const InputEvent events[] = {
      InputEvent::Key(KeyCode::UpArrow, true),
      InputEvent::Key(KeyCode::Space, false),
      connect,
      InputEvent::Of(InputEventType::PadDisconnect, 3),
      InputEvent::PadButtonChange(1, GamepadButton::DpadLeft, true),
      InputEvent::PadButtonChange(1, GamepadButton::North, false),
      InputEvent::PadAxisChange(0, GamepadAxis::LeftY, -0.123456789f),
      InputEvent::PadAxisChange(0, GamepadAxis::RightTrigger, 1.0f),
      InputEvent::Of(InputEventType::MouseMove, 0, 320.5f, 200.0f),
      InputEvent::Of(InputEventType::MouseButtonDown, 2),
      InputEvent::Of(InputEventType::MouseButtonUp, 0),
      InputEvent::Of(InputEventType::MouseWheel, 0, 0.0f, -1.5f),
      InputEvent::Of(InputEventType::TouchDown, 7, 0.4f, 0.8f),
      InputEvent::Of(InputEventType::TouchMove, 7, 1.0f / 3.0f, 0.0f),
      InputEvent::Of(InputEventType::TouchUp, 7, 0.5f, 0.5f),
      InputEvent::Of(InputEventType::WindowSize, 0, 1920.0f, 1080.0f),
  };
  for (const InputEvent& e : events) {
    // Values such as 1.0f / 3.0f have no short decimal form. A float can need nine significant
    // digits to read back unchanged, so text with only six would fail the comparisons of x and y
    // below.
    const std::string text = FormatInputEvent(e);
    SCOPED_TRACE(text);
    InputEvent back;
    std::string error;
    ASSERT_TRUE(ParseInputEvent(text, back, error)) << error;
    EXPECT_EQ(back.type, e.type);
    EXPECT_EQ(back.key, e.key);
    EXPECT_EQ(back.device, e.device);
    EXPECT_EQ(back.button, e.button);
    EXPECT_EQ(back.axis, e.axis);
    EXPECT_EQ(back.x, e.x);  // exactly: a replay must see the very same values
    EXPECT_EQ(back.y, e.y);
    EXPECT_EQ(back.name, e.name);
  }
}

TEST(InputFileTest, CommentsBlankLinesAndLiftedFingersWithoutPosition) {
  std::vector<std::string> errors;
  // One text covers a comment, an empty line, leading spaces, a Windows line ending and a touch
  // without coordinates. Two events share frame 5: equal frame numbers are allowed, only smaller
  // ones are refused.
  const auto events = ParseInputFile("# a bot\n\n  3 key down w\r\n5 touch up 2\n5 key up w\n", "bot.txt", errors);
  // The message is evaluated only when the assertion fails, so front() is not called on an empty
  // list.
  ASSERT_TRUE(errors.empty()) << errors.front();
  ASSERT_EQ(events.size(), 3u);
  EXPECT_EQ(events[0].frame, 3u);
  EXPECT_EQ(events[0].event.key, KeyCode::W);
  EXPECT_EQ(events[1].event.type, InputEventType::TouchUp);
  // A position in a file must lie in 0..1, so a negative x can mark one that was not given.
  EXPECT_LT(events[1].event.x, 0.0f);  // keeps the finger's last position
  EXPECT_EQ(events[2].frame, 5u);
}

TEST(InputFileTest, BadLinesNameFileLineAndField) {
  struct Case {
    const char* line;
    const char* message;
  };
  const Case cases[] = {
      {"x key down w", "must start with a frame number, not 'x'"},
      {"4 key down ww", "unknown key 'ww'"},
      {"4 key press w", "expected 'down' or 'up', not 'press'"},
      {"4 key down", "missing key name"},
      {"4 key down w extra", "unexpected 'extra'"},
      {"4 pad 99 button down south", "bad pad number '99'"},
      {"4 pad 0 button down a", "unknown pad button 'a'"},
      {"4 pad 0 axis leftx 1.5", "axis value 1.5 is outside -1..1"},
      {"4 pad 0 axis lefttrigger -0.5", "outside 0..1"},
      {"4 pad 0 axis leftx nan", "bad axis value 'nan'"},
      {"4 pad 0 wiggle", "unknown pad event 'wiggle'"},
      {"4 mouse button down side", "unknown mouse button 'side'"},
      {"4 mouse move 10", "missing y"},
      {"4 touch down -1 0.5 0.5", "bad finger id '-1'"},
      {"4 touch down 1 1.5 0.5", "x 1.5 is outside 0..1"},
      {"4 window 0 600", "width 0 is outside"},
      {"4 joystick 1", "unknown event kind 'joystick'"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    std::vector<std::string> errors;
    ParseInputFile(std::string("# header\n") + c.line + "\n", "run.txt", errors);
    // One bad line gives one error, not a trail of follow-up messages.
    ASSERT_EQ(errors.size(), 1u);
    // Searching backwards from position 0 can match only at the very start, so this is a test for
    // a prefix.
    EXPECT_EQ(errors[0].rfind("run.txt:2: ", 0), 0u) << errors[0];
    EXPECT_NE(errors[0].find(c.message), std::string::npos) << errors[0];
  }
}

TEST(InputFileTest, FramesMustNotGoBack) {
  std::vector<std::string> errors;
  // Each line is valid alone; the error comes from comparing it with the frame before it.
  ParseInputFile("5 key down w\n4 key up w\n", "run.txt", errors);
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find("run.txt:2: frame 4 comes after frame 5"), std::string::npos) << errors[0];
}

TEST(InputFileTest, RecorderWritesHeaderAndOnlyRecordedKinds) {
  test::TempDir dir;
  InputRecorder recorder;
  ASSERT_TRUE(recorder.Open(dir.File("rec.txt"), "test run"));
  recorder.Write(1, InputEvent::Key(KeyCode::D, true));
  recorder.Write(2, InputEvent::Of(InputEventType::VirtualStick, 0, 1.0f, 0.0f));  // derived, not written
  recorder.Write(9, InputEvent::Key(KeyCode::D, false));
  // The recorder is still open while the file is read below, so buffered lines have to be pushed
  // out first.
  recorder.Flush();
  std::ifstream in(dir.File("rec.txt"));
  std::stringstream text;
  text << in.rdbuf();
  EXPECT_EQ(text.str(), "# test run\n1 key down d\n9 key up d\n");
  EXPECT_FALSE(recorder.Open(dir.File("no/such/folder/rec.txt"), "x"));
}

}  // namespace
}  // namespace kb
