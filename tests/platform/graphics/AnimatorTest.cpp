/*
 * Steps an Animator through small controllers and checks which state it is in, when its events
 * arrive and what a bad controller reports. Events named in the controller JSON reach a probe
 * component through its reflected ops, and the probe stamps each one with both engine clocks. The
 * fixture builds an entity, attaches probe and animator, and runs one frame, so tests start in the
 * default state. From there a test sets parameters, steps frames and reads back the state or the
 * recorded calls. Transitions driven by parameters show only after a step, while Play takes effect
 * at once.
 */
#include <gtest/gtest.h>

#include "platform/core/Reflection.h"
#include "platform/graphics/Animator.h"
#include "platform/graphics/SpriteRenderer.h"
#include "support/TestGame.h"

namespace kb {

// Records when animation events reach the entity (scaled game time and real time).
class AnimEventProbe : public Component {
 public:
  // gameTime follows the time scale and realTime does not, so comparing the two shows which clock
  // the events obey. argument is 0 for the functions that take none.
  struct Call {
    std::string name;
    double gameTime;
    double realTime;
    int argument;
  };
  // Kept in order of arrival; the timing test relies on this when it takes calls[0] as the blow
  // and calls[1] as the reset.
  std::vector<Call> calls;
  void PerformAttack() { Record("PerformAttack", 0); }
  void ResetAttack() { Record("ResetAttack", 0); }
  void Footstep(int side) { Record("Footstep", side); }
  int Count(const std::string& name) const {
    int n = 0;
    // The comparison adds 1 for a match and 0 otherwise.
    for (const Call& c : calls) n += c.name == name;
    return n;
  }

 private:
  void Record(const char* name, int arg) {
    // Both clocks are read inside the call, so the stamps belong to the frame in which the event
    // was delivered.
    calls.push_back({name, engine().time().time, engine().time().unscaledTime, arg});
  }
};

// Events are bound by text: these op names must equal the "function" values in kController, or the
// events would not reach the probe.
KB_REFLECT(AnimEventProbe) {
  t.Op("PerformAttack", &AnimEventProbe::PerformAttack);
  t.Op("ResetAttack", &AnimEventProbe::ResetAttack);
  t.Op("Footstep", &AnimEventProbe::Footstep);
}

namespace {

// Idle loops; Run loops with a footstep each cycle; Attack plays once (0.4 s) with a blow
// at 0.1 s and a reset at its end, then returns to Idle by exit time.
const char* kController = R"({
  "parameters": [
    {"name": "isRunning", "type": "Bool"}, {"name": "comboCounter", "type": "Int"},
    {"name": "isAttacking", "type": "Trigger"}, {"name": "isHurt", "type": "Trigger"}
  ],
  "defaultState": "Idle",
  "states": [
    {"name": "Idle", "sheet": "sprites/ninja.json", "frames": ["idle_0", "idle_1", "idle_2", "idle_3"], "fps": 8},
    {"name": "Run", "sheet": "sprites/ninja.json", "frames": ["run_0", "run_1"], "fps": 10,
     "events": [{"time": 0.05, "function": "Footstep", "argument": 1}]},
    {"name": "Attack", "sheet": "sprites/ninja.json", "frames": ["attack1_0", "attack1_1", "attack1_2", "attack1_3"],
     "fps": 10, "loop": false,
     "events": [{"time": 0.1, "function": "PerformAttack"}, {"time": 0.4, "function": "ResetAttack"}]},
    {"name": "Attack3", "sheet": "sprites/ninja.json", "frames": ["attack3_0"], "fps": 10, "loop": false},
    {"name": "Hurt", "sheet": "sprites/ninja.json", "frames": ["hurt_0", "hurt_1"], "fps": 10, "loop": false}
  ],
  "transitions": [
    {"from": "Any", "to": "Hurt", "conditions": [{"parameter": "isHurt"}]},
    {"from": "Idle", "to": "Run", "conditions": [{"parameter": "isRunning"}]},
    {"from": "Run", "to": "Idle", "conditions": [{"parameter": "isRunning", "mode": "IfNot"}]},
    {"from": "Idle", "to": "Attack3", "conditions": [{"parameter": "isAttacking"},
                                                     {"parameter": "comboCounter", "mode": "Equals", "threshold": 3}]},
    {"from": "Idle", "to": "Attack", "conditions": [{"parameter": "isAttacking"}]},
    {"from": "Attack", "to": "Idle", "hasExitTime": true, "exitTime": 1},
    {"from": "Attack3", "to": "Idle", "hasExitTime": true, "exitTime": 1},
    {"from": "Hurt", "to": "Idle", "hasExitTime": true, "exitTime": 1}
  ]
})";

// A running game with one animated entity. The pointers refer to objects inside game, so they must
// not be used after the fixture is gone.
struct Fixture {
  test::TestGame game;
  Entity* ninja = nullptr;
  Animator* animator = nullptr;
  AnimEventProbe* probe = nullptr;

  Fixture() {
    // The scene supplies the SpriteRenderer, on which the first test looks for the frame the
    // animator shows.
    game.LoadScene(R"({"entities": [{"name": "Ninja", "components": [{"type": "SpriteRenderer"}]}]})");
    ninja = game.Find("Ninja");
    probe = &ninja->AddComponent<AnimEventProbe>();
    animator = &ninja->AddComponent<Animator>();
    std::string error;
    auto controller = AnimatorController::Parse(game.engine(), nlohmann::json::parse(kController), "test.json", error);
    // This check does not stop the test, but it prints the parser's reason when kController no
    // longer parses.
    EXPECT_TRUE(controller) << error;
    animator->SetController(controller);
    game.Step();  // first frames run
  }
};

TEST(Animator, TransitionsFollowParametersAndTriggersAreUsedUp) {
  Fixture f;
  Animator& a = *f.animator;
  EXPECT_EQ(a.CurrentStateName(), "Idle");
  // Idle runs at 8 fps, so idle_0 lasts 0.125 s and is still showing after the fixture's single
  // frame.
  EXPECT_EQ(f.ninja->GetComponent<SpriteRenderer>()->sprite.Name(), "sprites/ninja.json#idle_0")
      << "the default state's first frame shows at once";

  a.SetBool("isRunning", true);
  f.game.Step();
  EXPECT_EQ(a.CurrentStateName(), "Run");
  a.SetBool("isRunning", false);
  f.game.Step();
  EXPECT_EQ(a.CurrentStateName(), "Idle");

  // With the counter at 3 and the trigger set, both isAttacking transitions out of Idle hold.
  // Attack3 is expected, and it is the one listed first in kController, so swapping those two
  // entries would put this check at risk.
  a.SetInt("comboCounter", 3);
  a.SetTrigger("isAttacking");
  f.game.Step();
  EXPECT_EQ(a.CurrentStateName(), "Attack3") << "an int condition picks the third strike";
  EXPECT_FALSE(a.GetBool("isAttacking")) << "the transition used the trigger up";
  // Attack3 is one frame at 10 fps, 0.1 s or six steps of 1/60 s; the seventh carries it past the
  // end.
  f.game.Step(7);
  EXPECT_EQ(a.CurrentStateName(), "Idle") << "exit time hands back once the clip ends";

  // A trigger set and reset before the animator runs fires nothing.
  a.SetInt("comboCounter", 1);
  a.SetTrigger("isAttacking");
  // No step may come between these two calls, or the animator would see the trigger and start the
  // attack.
  a.ResetTrigger("isAttacking");
  f.game.Step();
  EXPECT_EQ(a.CurrentStateName(), "Idle");

  // "Any" transitions leave every state, even mid-clip, but not into themselves.
  a.SetTrigger("isAttacking");
  // Two steps are about 0.033 s, well inside the 0.4 s Attack clip, so the hurt trigger really
  // does interrupt it.
  f.game.Step(2);
  ASSERT_EQ(a.CurrentStateName(), "Attack");
  a.SetTrigger("isHurt");
  f.game.Step();
  EXPECT_EQ(a.CurrentStateName(), "Hurt");
  // Hurt lasts 0.2 s, so a second step cannot reach its exit time; the state must hold with the
  // trigger already spent.
  f.game.Step();
  EXPECT_EQ(a.CurrentStateName(), "Hurt");
  EXPECT_FALSE(a.GetBool("isHurt"));

  // Play jumps straight to a state.
  EXPECT_TRUE(a.Play("Run"));
  // Checked without a step in between: Play has to change the state and rewind its time by itself.
  EXPECT_EQ(a.CurrentStateName(), "Run");
  EXPECT_EQ(a.StateTime(), 0.0f);
  EXPECT_FALSE(a.Play("Fly"));
}

TEST(Animator, EventsFireOnceAtTheirTimeOfScaledGameTime) {
  struct Case {
    float timeScale;
    // The blow sits at 0.1 s of clip time, so the wait is 0.1 divided by the scale: about 0.333 s
    // at 0.3 and 0.05 s at 2.
    double realSecondsToBlow;  // real time from the attack's start to PerformAttack
  };
  const Case cases[] = {{1.0f, 0.1}, {0.3f, 0.1 / 0.3}, {2.0f, 0.05}};
  for (const Case& c : cases) {
    Fixture f;
    f.game.engine().SetTimeScale(c.timeScale);
    f.animator->SetTrigger("isAttacking");
    const double start = f.game.engine().time().unscaledTime;
    const double gameStart = f.game.engine().time().time;
    // Long enough for the whole clip at every scale: at 0.3 its 0.4 s take about 1.33 real
    // seconds.
    f.game.StepSeconds(2.0f);
    ASSERT_EQ(f.probe->Count("PerformAttack"), 1) << "scale " << c.timeScale;
    ASSERT_EQ(f.probe->Count("ResetAttack"), 1) << "scale " << c.timeScale;
    // The two asserts above guarantee that both entries exist before they are indexed.
    const auto& blow = f.probe->calls[0];
    // The attack starts on the frame after the trigger: its clip time runs from that frame's start.
    const double frame = 1.0 / 60.0;
    // One frame of delay, give or take one frame: at scale 1 the blow must land between 0.1 and
    // about 0.133 s after the trigger.
    EXPECT_NEAR(blow.realTime - start, c.realSecondsToBlow + frame, frame + 1e-6) << "scale " << c.timeScale;
    EXPECT_GE(blow.gameTime - gameStart, 0.1 - 1e-6) << "never early, scale " << c.timeScale;
    // A frame covers 1/60 s times the scale in game time, so the allowance grows with it: at scale
    // 2 the limit is about 0.167 s.
    EXPECT_LT(blow.gameTime - gameStart, 0.1 + 2 * frame * c.timeScale + 1e-6) << "scale " << c.timeScale;
    const auto& reset = f.probe->calls[1];
    EXPECT_NEAR(reset.gameTime - blow.gameTime, 0.3, frame * c.timeScale + 1e-6) << "reset at the clip's end";
  }
}

TEST(Animator, NothingAdvancesOrFiresWhileTimeIsFrozen) {
  Fixture f;
  f.animator->SetTrigger("isAttacking");
  f.game.engine().SetTimeScale(0.0f);
  f.game.Step(120);
  // The trigger is still consumed at scale 0, but the clip waits at time 0 and no event is due.
  EXPECT_EQ(f.animator->CurrentStateName(), "Attack") << "transitions still follow parameters";
  EXPECT_EQ(f.animator->StateTime(), 0.0f);
  EXPECT_TRUE(f.probe->calls.empty());
  f.game.engine().SetTimeScale(1.0f);
  // Counting from clip time 0, 0.2 s passes the blow at 0.1 s and stops short of the reset at 0.4
  // s.
  f.game.StepSeconds(0.2f);
  EXPECT_EQ(f.probe->Count("PerformAttack"), 1);
}

TEST(Animator, LoopingClipsFireTheirEventEveryCycleWithItsArgument) {
  Fixture f;
  f.animator->SetBool("isRunning", true);
  f.game.StepSeconds(1.0f);  // Run lasts 0.2 s: five cycles
  // Footsteps fall at 0.05, 0.25, 0.45, 0.65 and 0.85 s of running; the next, at 1.05 s, is out of
  // reach.
  EXPECT_EQ(f.probe->Count("Footstep"), 5);
  EXPECT_EQ(f.probe->calls.front().argument, 1);
  // Leaving mid-cycle and coming back restarts the clip (and its events).
  f.animator->Play("Idle");
  f.animator->Play("Run");
  f.game.Step(4);  // 0.067 s: the footstep at 0.05 s fires again
  EXPECT_EQ(f.probe->Count("Footstep"), 6);
}

TEST(Animator, BrokenControllersAreRefusedWithTheirPlace) {
  struct Case {
    const char* what;
    const char* json;
    const char* expected;
  };
  // Each document breaks one rule. The late event, for example, sits at 0.5 s in a clip of one
  // frame at 10 fps, which ends at 0.1 s.
  const Case cases[] = {
      {"unknown target", R"({"states": [{"name": "A"}], "transitions": [{"from": "A", "to": "B", "hasExitTime": true}]})",
       "no state 'B'"},
      {"unknown parameter",
       R"({"states": [{"name": "A"}], "transitions": [{"to": "A", "conditions": [{"parameter": "x"}]}]})",
       "no parameter 'x'"},
      {"int tested like a bool",
       R"({"parameters": [{"name": "n", "type": "Int"}], "states": [{"name": "A"}],
           "transitions": [{"to": "A", "conditions": [{"parameter": "n", "mode": "If"}]}]})",
       "is a number"},
      {"unconditional", R"({"states": [{"name": "A"}, {"name": "B"}], "transitions": [{"from": "A", "to": "B"}]})",
       "would fire every frame"},
      {"event past the end",
       R"({"states": [{"name": "A", "sheet": "sprites/ninja.json", "frames": ["idle_0"], "fps": 10,
           "events": [{"time": 0.5, "function": "F"}]}]})",
       "outside the clip"},
      {"missing frame", R"({"states": [{"name": "A", "sheet": "sprites/ninja.json", "frames": ["nope"]}]})",
       "no frame 'nope'"},
  };
  test::TestGame game;
  for (const Case& c : cases) {
    std::string error;
    EXPECT_FALSE(AnimatorController::Parse(game.engine(), nlohmann::json::parse(c.json), "ctl.json", error)) << c.what;
    // The name handed to Parse must come back in the message, so that a content author can tell
    // which file to mend.
    EXPECT_NE(error.find("ctl.json"), std::string::npos) << c.what << ": " << error;
    EXPECT_NE(error.find(c.expected), std::string::npos) << c.what << ": " << error;
  }
}

// Loads the real controller from the game's content, so renaming a parameter, state or event there
// without changing this list fails here.
TEST(Animator, TheNinjaControllerLoadsWithTheGamesParametersAndEvents) {
  test::TestGame game;
  std::string error;
  auto c = game->assets().Get<AnimatorController>("animations/ninja.json", &error);
  ASSERT_TRUE(c) << error;
  for (const char* p : {"isRunning", "isJumping", "isClimbing", "isAttacking", "comboCounter", "isHurt", "isDeath",
                        "isThrowingSuriken"})
    EXPECT_GE(c->ParameterIndex(p), 0) << p;
  auto hasEvent = [&](const char* state, const char* fn) {
    const int s = c->StateIndex(state);
    // An unknown state gives a negative index, which must be caught before the cast to size_t
    // would turn it into a huge one.
    if (s < 0) return false;
    for (const AnimEvent& e : c->states[static_cast<size_t>(s)].events)
      if (e.function == fn) return true;
    return false;
  };
  for (const char* s : {"Attack1", "Attack2", "Attack3"}) {
    EXPECT_TRUE(hasEvent(s, "PerformAttack")) << s;
    EXPECT_TRUE(hasEvent(s, "ResetAttack")) << s;
  }
  EXPECT_TRUE(hasEvent("Throw", "SpawnSuriken"));
  EXPECT_TRUE(hasEvent("Death", "OnDeathAnimationComplete"));
}

}  // namespace
}  // namespace kb
