// The behaviour-state record written to the log every frame, and the voice lines every
// four seconds of game time.

#include <gtest/gtest.h>

#include "enemies/EnemyAI.h"
#include "enemies/EnemyFixture.h"
#include "enemies/EnemyVoicesSFX.h"
#include "platform/audio/AudioSystem.h"

namespace kb {
namespace {

using test::EnemyFixture;

// The state is put between quotes, so this helper can pass names only. Numbers are covered by the
// parameterised test, which inserts raw JSON.
std::string Thinker(const std::string& state) {
  return R"({"name": "Thinker", "position": [30, 1], "components": [
      {"type": "EnemyAI", "currentState": ")" + state + R"("}]})";
}

TEST(EnemyAITest, WritesIdleEveryFrameAndNeverTheSceneDataState) {
  test::TestGame game;
  game.LoadScene(R"({"entities": [{"name": "Player", "tag": "Player"},)" + Thinker("Chasing") + "]}");
  game.Step(30);
  // One record for each of the 30 frames, the first included. The scene's Chasing must therefore
  // be replaced by Idle before the first record is written.
  EXPECT_EQ(game.log().Count("Enemy is Idle"), 30);
  EXPECT_EQ(game.log().Count("Enemy is Chasing"), 0);
  // The scene data sets no target, so the component has to find the player by itself.
  EXPECT_EQ(game.Find("Thinker")->GetComponent<EnemyAI>()->target.Get(), game.Find("Player"));
}

// The state a designer writes is a state's name or the number underneath it; anything
// else is a problem of the scene, named with its field, and the state stays Idle.
struct SceneStateCase {
  // A value as it stands in the scene, the state it must give, and whether loading has to complain
  // about it.
  const char* name;
  const char* json;
  EnemyState state;  // held from creation until the first frame
  bool problem;
};

class EnemyAISceneStateTest : public ::testing::TestWithParam<SceneStateCase> {};

TEST_P(EnemyAISceneStateTest, TakesANameOrItsNumber) {
  const SceneStateCase& c = GetParam();
  test::TestGame game;
  game.LoadScene(std::string(R"({"entities": [{"name": "Player", "tag": "Player"},
      {"name": "Thinker", "components": [{"type": "EnemyAI", "currentState": )") + c.json + "}]}]}");
  // Read before any frame is stepped, since the first frame would put Idle in its place and hide
  // what was taken from the scene.
  EXPECT_EQ(game.Find("Thinker")->GetComponent<EnemyAI>()->currentState, c.state);
  int problems = 0;
  // Each matching error adds one, so a problem reported twice fails just like one not reported at
  // all.
  for (const LogLine& line : game.log().Lines())
    problems += line.level == LogLevel::Error && line.text.find("currentState") != std::string::npos;
  EXPECT_EQ(problems, c.problem ? 1 : 0);
}

// The rejected numbers each go wrong differently: 9 belongs to no state, 1.5 would turn into a
// valid 1 if it were truncated, and the huge one is 2^64 - 1, which would become -1 in a narrower
// signed type.
INSTANTIATE_TEST_SUITE_P(States, EnemyAISceneStateTest,
                         ::testing::Values(SceneStateCase{"Name", R"("Attacking")", EnemyState::Attacking, false},
                                           SceneStateCase{"Number", "2", EnemyState::Chasing, false},
                                           SceneStateCase{"NumberOfNoState", "9", EnemyState::Idle, true},
                                           SceneStateCase{"UnknownName", R"("Running")", EnemyState::Idle, true},
                                           SceneStateCase{"Fraction", "1.5", EnemyState::Idle, true},
                                           SceneStateCase{"Huge", "18446744073709551615", EnemyState::Idle, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(EnemyAITest, ATransitionChangesTheLineFromTheNextFrameAndABadStateIsSilent) {
  test::TestGame game;
  game.LoadScene(R"({"entities": [{"name": "Player", "tag": "Player"},)" + Thinker("Idle") + "]}");
  // The first frame sets Idle, so it has to pass before the transition, or it would overwrite the
  // new state.
  game.Step();
  auto* ai = game.Find("Thinker")->GetComponent<EnemyAI>();
  ai->TransitionToState(EnemyState::Chasing);
  // Repeating the current state must not add a record: the count below stays at one for each of
  // the five frames.
  ai->TransitionToState(EnemyState::Chasing);
  game.Step(5);
  EXPECT_EQ(game.log().Count("Enemy is Chasing"), 5);
  // Seven is no state. The log is cleared after the call, so the check covers the frames that
  // follow, which must write neither a state line nor an error.
  CallOp(*ai, "TransitionToState", 7);
  game.log().Clear();
  game.Step(5);
  EXPECT_TRUE(game.log().Lines().empty());
}

TEST(EnemyAITest, ADyingSwordsmanKeepsLoggingIdle) {
  EnemyFixture f(R"({"template": "templates/enemy_swordsman.json", "position": [30, 0.7]})");
  f.Step();
  f.Get<EnemyHealth>("Swordsman")->GetDamage(100);
  // Clearing here leaves only the frames after the deadly hit, and all ten of them must still
  // write their record.
  f.game.log().Clear();
  f.Step(10);
  EXPECT_EQ(f.game.log().Count("Enemy is Idle"), 10);
}

// A lone voice: the source plays nothing of its own, so every sounding voice is a line.
std::string Talker(const std::string& clips) {
  // The clips are inserted as a raw JSON array, so the same helper serves for an empty list. The
  // source sits on the same entity as the voices.
  return R"({"name": "Talker", "position": [30, 1], "components": [
      {"type": "AudioSource"}, {"type": "EnemyVoicesSFX", "audioSource": ".", "voiceSFX": )" + clips + "}]}";
}

int Voices(test::TestGame& game) { return game->audio->ActiveVoiceCount(); }

TEST(EnemyVoicesSFXTest, ALineEveryFourSecondsOfGameTimeAndNoneWhilePaused) {
  test::TestGame game;
  game.LoadScene("{\"entities\": [" + Talker(R"(["sounds/enemy_voice_0.wav"])") + "]}");
  // The first line is due at 4 s, not at the start: at 3.9 s there is silence and at 4.1 s one
  // voice sounds.
  game.StepSeconds(3.9f);
  EXPECT_EQ(Voices(game), 0);
  game.StepSeconds(0.2f);
  EXPECT_EQ(Voices(game), 1);
  // At 7.1 s the first line has ended and the next, due at 8 s, is still to come.
  game.StepSeconds(3.0f);
  EXPECT_EQ(Voices(game), 0);

  // Ten seconds of real time add no game time at scale 0, so the 0.9 s left of the wait stay
  // untouched.
  game->SetTimeScale(0.0f);
  game.StepSeconds(10.0f);
  EXPECT_EQ(Voices(game), 0);
  game->SetTimeScale(0.3f);  // slow motion: the next line is 0.9 game seconds away
  // 2.8 x 0.3 = 0.84 is less than the remaining 0.9, and with a further 0.4 x 0.3 = 0.12 the total
  // is 0.96, enough for the line.
  game.StepSeconds(2.8f);
  EXPECT_EQ(Voices(game), 0);
  game.StepSeconds(0.4f);
  EXPECT_EQ(Voices(game), 1);
}

TEST(EnemyVoicesSFXTest, NoLinesMeansSilenceAndSwitchingOffAndOnResumesTheChatter) {
  test::TestGame game;
  game.LoadScene("{\"entities\": [" + Talker("[]") + "]}");
  game.StepSeconds(9.0f);
  EXPECT_EQ(Voices(game), 0);
  // An empty list is a valid setting, so silence must come without a single error in the log.
  for (const LogLine& line : game.log().Lines())
    if (line.level == LogLevel::Error) ADD_FAILURE() << line.text;

  game.LoadScene("{\"entities\": [" + Talker(R"(["sounds/enemy_voice_1.wav"])") + "]}");
  game.StepSeconds(2.0f);
  // Two seconds of the wait have passed here. Had it merely carried on, a line would sound two
  // seconds later, so silence after another 3.9 s shows a full new wait of four.
  game.Find("Talker")->SetActive(false);
  game.Find("Talker")->SetActive(true);
  game.StepSeconds(3.9f);
  EXPECT_EQ(Voices(game), 0) << "the wait starts over";
  game.StepSeconds(0.2f);
  EXPECT_EQ(Voices(game), 1);
}

}  // namespace
}  // namespace kb
