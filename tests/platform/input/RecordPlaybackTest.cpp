// Recorded input played back: the same file and seed give the same run, frame for frame,
// headless; bad files are refused with file and line; the game executable records what
// it plays.

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <sys/wait.h>

#include "InputTestSupport.h"

namespace kb {
namespace {

// Drives a small walking component with recorded, scripted and file-based input and compares what
// comes out. Walker turns the actions defined here into movement and log lines, and RunWalker
// steps a game while collecting both, so two runs can be compared frame by frame. Other tests
// check refused files, a recording begun while things are held, and the game executable started as
// a separate process.
constexpr const char* kWalkerInput = R"({
  "name": "Walker",
  "maps": [ { "name": "Player",
    "actions": [ {"name": "Move", "kind": "Value", "control": "Vector2"},
                 {"name": "Jump", "kind": "PassThrough", "control": "Button", "interactions": ["Press"]} ],
    "bindings": [
      {"action": "Move", "composite": "2DVector", "parts": [
        {"part": "up", "path": "<Keyboard>/w"}, {"part": "down", "path": "<Keyboard>/s"},
        {"part": "left", "path": "<Keyboard>/a"}, {"part": "right", "path": "<Keyboard>/d"}]},
      {"action": "Move", "path": "<Gamepad>/leftStick"},
      {"action": "Jump", "path": "<Keyboard>/space"},
      {"action": "Jump", "path": "<Gamepad>/buttonSouth"} ] } ]
})";

// Moves its entity from the Move action, hops a random height on Jump, and says "hello"
// on E: everything a replay has to reproduce.
class Walker : public Component {
 public:
  std::shared_ptr<InputActionAsset> actions;
  // Kept between notifications: performed stores the value, canceled sets it back to zero, and
  // OnFrame uses whatever is here in each frame.
  Vec2 moveInput;
  float vertical = 0.0f;

  void OnCreate() override {
    // The asset must exist before OnEnable, which enables it and looks up its actions.
    actions = engine().input->CreateAsset(engine().input->LoadDefinition(kWalkerInput, "walker.json"));
  }
  void OnEnable() override {
    actions->Enable();
    InputAction& move = *actions->FindAction("Move");
    move.performed.Add([this](const InputActionContext& c) { moveInput = c.ReadValueVec2(); }, this);
    move.canceled.Add([this](const InputActionContext&) { moveInput = {}; }, this);
    actions->FindAction("Jump")->performed.Add(
        [this](const InputActionContext&) {
          // The height comes from the engine's random generator, so a replay matches only with the
          // same seed and the same draws in the same order. Nothing asks whether the walker stands
          // on the ground: a jump in the air simply replaces the vertical speed.
          vertical = engine().random().Range(2.0f, 6.0f);
          Log::Info("walker: jump " + std::to_string(vertical) + " at frame " +
                    std::to_string(engine().time().frameCount));
        },
        this);
  }
  void OnFrame() override {
    const float dt = engine().time().deltaTime;
    // The move uses the speed from before this frame's gravity. At 60 frames a second a full push
    // to the right adds 5/60, about 0.083 units.
    Vec2 p = entity().Position() + Vec2{moveInput.x * 5.0f * dt, vertical * dt};
    vertical -= 20.0f * dt;
    // Gravity also pulls while standing, so speed and height are reset here in each grounded
    // frame. A jump at speed 4 loses 1/3 a frame and is back on the floor after about 25 frames.
    if (p.y <= 0.0f) {
      p.y = 0.0f;
      vertical = 0.0f;
    }
    entity().SetPosition(p);
    if (engine().input->GetKeyDown(KeyCode::E)) Log::Info("walker: hello at x " + std::to_string(p.x));
  }
};

// positions[i] is where the walker stood after frame i + 1; lines holds its own log output in
// order.
struct WalkerRun {
  std::vector<Vec2> positions;
  std::vector<std::string> lines;
};

// Runs `frames` frames with a walker; `feed` queues input before each frame.
WalkerRun RunWalker(test::InputFixture& f, int frames, const std::function<void(int)>& feed = {}) {
  Walker& w = f.game->CreateEntity("Walker").AddComponent<Walker>();
  WalkerRun run;
  for (int frame = 1; frame <= frames; ++frame) {
    // Frame numbers start at 1, as in the input files. Feeding before the step puts the input into
    // that very frame; an empty feed is skipped, which leaves playback as the source.
    if (feed) feed(frame);
    f.Step();
    run.positions.push_back(w.entity().Position());
  }
  // The log also holds lines from elsewhere, so only those starting with the walker's prefix are
  // kept.
  for (const LogLine& l : f.game.log().Lines())
    if (l.text.rfind("walker: ", 0) == 0) run.lines.push_back(l.text);
  return run;
}

// A file that cannot be opened reads as an empty string, so callers that need content must check
// for it.
std::string ReadFile(const std::string& path) {
  std::ifstream in(path);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

TEST(RecordPlaybackTest, ReplayWithTheSameSeedIsTheSameRunFrameForFrame) {
  test::TempDir dir;
  const std::string file = dir.File("run.txt");
  WalkerRun recorded;
  {
    // StopRecording is not called here. The recording game ends with this scope, so the file is
    // finished before the second game opens it.
    test::InputFixture f;
    ASSERT_TRUE(f.input->StartRecording(file));
    recorded = RunWalker(f, 90, [&](int frame) {
      if (frame == 3) f.Key(KeyCode::D, true);
      if (frame == 12) f.Key(KeyCode::Space, true);
      if (frame == 13) f.Key(KeyCode::Space, false);
      if (frame == 20) f.Connect(0);
      if (frame == 25) f.Axis(0, GamepadAxis::LeftX, -0.8f);  // the stick wins over d for a moment
      if (frame == 26) f.Pad(0, GamepadButton::South, true);
      if (frame == 27) f.Pad(0, GamepadButton::South, false);
      if (frame == 40) f.Axis(0, GamepadAxis::LeftX, 0.0f);
      if (frame == 50) {
        f.Key(KeyCode::E, true);
        f.Key(KeyCode::E, false);  // a tap within one frame
      }
      if (frame == 70) f.Key(KeyCode::D, false);
    });
  }
  // Space in frame 12, South in frame 26 and the tap on E in frame 50 each log one line.
  ASSERT_EQ(recorded.lines.size(), 3u);
  // Two walkers that never moved would also match, so the recorded run must have gone somewhere.
  ASSERT_GT(recorded.positions.back().x, 1.0f);

  test::InputFixture replay;
  ASSERT_TRUE(replay.input->StartPlayback(file));
  const WalkerRun played = RunWalker(replay, 90, [&](int frame) {
    if (frame == 60) replay.Key(KeyCode::A, true);  // a live key during playback is ignored
  });
  // The last recorded change is in frame 70, well before the 90 frames are over.
  EXPECT_TRUE(replay.input->PlaybackFinished());
  EXPECT_EQ(played.lines, recorded.lines);
  ASSERT_EQ(played.positions.size(), recorded.positions.size());
  // Positions are compared exactly, without a tolerance: equal input, seed and time steps must
  // lead to the same float arithmetic.
  for (size_t i = 0; i < played.positions.size(); ++i)
    ASSERT_EQ(played.positions[i], recorded.positions[i]) << "frame " << i + 1;
}

TEST(RecordPlaybackTest, FileFromTestDataDrivesAHeadlessRun) {
  test::InputFixture f;
  ASSERT_TRUE(f.input->StartPlayback(std::string(KB_TESTS_DIR) + "/data/input_walk_and_jump.txt"));
  const WalkerRun run = RunWalker(f, 80);
  // Two jumps (the second a tap within frame 30), the hello, and a walk of 60 frames.
  ASSERT_EQ(run.lines.size(), 3u);
  EXPECT_NE(run.lines[0].find("at frame 10"), std::string::npos);
  EXPECT_NE(run.lines[1].find("at frame 30"), std::string::npos);
  EXPECT_NE(run.lines[2].find("hello"), std::string::npos);
  // 60 frames at 5/60 units each make 5 units; the tolerance covers rounding in the repeated
  // additions.
  EXPECT_NEAR(run.positions.back().x, 60 * 5.0f / 60.0f, 1e-3f);
  // Exactly zero, because landing assigns it. Even with both jumps at speed 6 and the second one
  // begun in the air, the walker lands by about frame 75 of 80.
  EXPECT_EQ(run.positions.back().y, 0.0f);
  // After the end of the file the devices keep their last state.
  EXPECT_TRUE(f.input->PlaybackFinished());
  EXPECT_FALSE(f.input->GetKey(KeyCode::D));
}

TEST(RecordPlaybackTest, BadFilesAreRefusedWithFileAndLine) {
  test::InputFixture f;
  EXPECT_FALSE(f.input->StartPlaybackFromText("1 key down w\n2 key dwn w\n3 pad 0 axis leftx 7\n", "bot.txt"));
  EXPECT_TRUE(f.game.log().ContainsError("bot.txt:2: expected 'down' or 'up', not 'dwn'"));
  EXPECT_TRUE(f.game.log().ContainsError("bot.txt:3: axis value 7 is outside -1..1"));
  EXPECT_TRUE(f.game.log().ContainsError("cannot play back bot.txt: 2 bad line(s)"));
  EXPECT_FALSE(f.input->IsPlayingBack());
  EXPECT_FALSE(f.input->StartPlayback("/no/such/input.txt"));
  EXPECT_TRUE(f.game.log().ContainsError("cannot play back /no/such/input.txt: cannot open it"));
  EXPECT_FALSE(f.input->StartRecording("/no/such/folder/out.txt"));
}

TEST(RecordPlaybackTest, RecordingStartsWithWhatIsAlreadyHeld) {
  test::TempDir dir;
  test::InputFixture f;
  f.Connect(1);
  f.Pad(1, GamepadButton::DpadLeft, true);
  f.Key(KeyCode::W, true);
  f.Event(InputEventType::TouchDown, 2, 0.25f, 0.5f);
  // The queued changes must be applied before the recording starts, or they would be recorded as
  // new input instead of as state already held.
  f.Step();
  ASSERT_TRUE(f.input->StartRecording(dir.File("held.txt")));
  f.Key(KeyCode::W, false);
  f.Step();
  f.input->StopRecording();
  // The held state is written as events of frame 1, so a playback that starts with nothing pressed
  // reaches the same state. The frame stepped earlier does not count: the release of W in the
  // first recorded step is also in frame 1. The pad's connect line comes before its button.
  EXPECT_EQ(ReadFile(dir.File("held.txt")),
            "# Kagebana input, recorded with seed 1; frame 1 is the first frame\n"
            "1 window 1280 720\n1 pad 1 connect Test Pad\n1 pad 1 button down dpleft\n1 key down w\n"
            "1 touch down 2 0.25 0.5\n1 key up w\n");
}

TEST(RecordPlaybackTest, TheGameRecordsWhatItPlaysBackHeadlessAndInAWindow) {
  const std::string in = std::string(KB_TESTS_DIR) + "/data/input_walk_and_jump.txt";
  // Comment lines are dropped because the headers of the two files need not agree.
  auto events = [](const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream s(text);
    for (std::string line; std::getline(s, line);)
      if (!line.empty() && line[0] != '#') lines.push_back(line);
    return lines;
  };
  // The empty string stands for a run in a window: it adds no switch to the command.
  for (const char* mode : {"--headless", ""}) {
    SCOPED_TRACE(*mode ? mode : "windowed");
    test::TempDir dir;
    const std::string out = dir.File("again.txt");
    // The quotes keep paths with spaces in one piece for the shell. The seed plays no part in the
    // comparison, since the files hold device changes and no random results.
    const std::string command = std::string("'") + KB_EXECUTABLE + "' " + mode + " --frames 70 --seed 3 --data-dir '" +
                                dir.path() + "' --input '" + in + "' --record '" + out + "' > /dev/null 2>&1";
    const int status = std::system(command.c_str());
    // std::system returns a wait status, not an exit code; WEXITSTATUS has a meaning only after
    // WIFEXITED says the process ended normally.
    ASSERT_TRUE(WIFEXITED(status));
    ASSERT_EQ(WEXITSTATUS(status), 0);
    // The recording opens with the window size the run had (the file's own line then
    // changes nothing), then holds the same changes in the same frames.
    std::vector<std::string> expected = events(ReadFile(in));
    std::vector<std::string> got = events(ReadFile(out));
    // Catches a recording that is absent or has no events before front() is used on it.
    ASSERT_FALSE(got.empty());
    EXPECT_EQ(got.front(), "1 window 1280 720");
    EXPECT_EQ(expected.front(), "1 window 1280 720");
    // This compares text, not parsed events, so the data file must be written with the recorder's
    // own spelling and order, and its events must fall within the 70 frames.
    EXPECT_EQ(got, expected);
  }
}

}  // namespace
}  // namespace kb
