// Level dressing triggers: the secret found once with its panel and sound, the panel's
// own countdown per showing, signs shown by anything at them, the one-time joke sound,
// the fading ambient sound and the key table.

#include <gtest/gtest.h>

#include "platform/audio/AudioSource.h"
#include "platform/graphics/Light2D.h"
#include "platform/input/InputEvent.h"
#include "platform/input/InputSystem.h"
#include "platform/ui/TextLabel.h"
#include "presentation/AudioManager.h"
#include "support/TestGame.h"
#include "world/SecretRoomCanvas.h"
#include "world/TurnOffSound.h"

namespace kb {
namespace {

using test::TestGame;

// The ninja (two colliders, like the real one), the shared sounds with slots 8 and 16,
// and whatever the test puts around x = 0.
struct Dressing {
  // The text is spliced in as the last elements of the entity array, so it must be at least one
  // JSON object, comma separated, with no comma at the end.
  explicit Dressing(const std::string& entities) {
    // EXPECT is used because the ASSERT macros return from the function, which a constructor does
    // not allow; a failed load is reported and the test runs on. In the sfx list the position is
    // the slot number: eight entries stand before Secret and seven more before Joke.
    EXPECT_TRUE(game.LoadScene(R"({"entities": [
      {"name": "Ninja", "tag": "Player", "position": [-20, 0], "components": [
        {"type": "PhysicsBody", "gravityScale": 0}, {"type": "BoxCollider", "size": [0.6, 1.2]},
        {"type": "CircleCollider", "radius": 0.3, "offset": [0, 1.0]}]},
      {"name": "Audio", "components": [{"type": "AudioManager",
         "sfx": ["", "", "", "", "", "", "", "", "./Secret", "", "", "", "", "", "", "", "./Joke"]}], "children": [
        {"name": "Secret", "components": [{"type": "AudioSource", "clip": "sounds/coin.wav"}]},
        {"name": "Joke", "components": [{"type": "AudioSource", "clip": "sounds/heal.wav"}]}]},
      )" + entities + "]}"));
    // One frame passes before a test looks at the scene; the sign test counts on its panel being
    // hidden by then.
    game.Step();
    ninja = game.Find("Ninja");
  }
  // Sets the place outright instead of moving through the space between, so only triggers at x are
  // entered, then steps so that the entry is noticed.
  void Walk(float x) {
    ninja->SetPosition({x, 0});
    game.Step(2);
  }
  // Works only in scenes that bring an entity named "Crate", such as those made by FadeArea.
  void Push(float x) {
    game.Find("Crate")->SetPosition({x, 0});
    game.Step(2);
  }
  bool Playing(const char* name) { return game.Find(name)->GetComponent<AudioSource>()->IsPlaying(); }
  TestGame game;
  Entity* ninja = nullptr;
};

// The panel starts inactive and the room still finds it by name. Its 1.5 seconds are what the
// waits of 1.3 and then 0.3 seconds in the tests are measured against: 1.3 falls short, 1.6 is
// past the end.
const char* kSecret = R"(
  {"name": "Hidden Nook", "components": [{"type": "BoxCollider", "size": [2, 2], "isTrigger": true},
     {"type": "SecretRoom", "secretCanvasText": "Secret Panel"}]},
  {"name": "Secret Panel", "active": false, "components": [{"type": "SecretRoomCanvas", "showDuration": 1.5}]})";

TEST(SecretRoomTest, FoundOnceWithItsPanelAndSoundThenThePanelHidesItself) {
  Dressing d(kSecret);
  Entity* panel = d.game.Find("Secret Panel");
  d.Walk(0);
  EXPECT_TRUE(panel->activeSelf());
  EXPECT_TRUE(d.Playing("Secret"));
  // Find also returns inactive entities, so a null result means that the nook has been removed,
  // not just switched off.
  EXPECT_EQ(d.game.Find("Hidden Nook"), nullptr) << "the secret is gone once found";
  d.game.StepSeconds(1.3f);
  EXPECT_TRUE(panel->activeSelf());
  d.game.StepSeconds(0.3f);
  EXPECT_FALSE(panel->activeSelf());
  // Back in the nook: nothing is announced again.
  d.Walk(-20);
  d.Walk(0);
  EXPECT_FALSE(panel->activeSelf());
}

// Switches the panel on directly, without a secret room, to show that the countdown hangs on the
// activation itself and not on who caused it.
TEST(SecretRoomCanvasTest, EveryShowingCountsItsOwnDuration) {
  Dressing d(kSecret);
  Entity* panel = d.game.Find("Secret Panel");
  panel->SetActive(true);
  d.game.StepSeconds(1.6f);
  ASSERT_FALSE(panel->activeSelf());
  // The flag must be cleared as the panel hides, not only the entity switched off.
  EXPECT_FALSE(panel->GetComponent<SecretRoomCanvas>()->isShown);
  panel->SetActive(true);
  d.game.StepSeconds(1.3f);
  EXPECT_TRUE(panel->activeSelf()) << "a fresh countdown, not what was left of the first";
  d.game.StepSeconds(0.3f);
  EXPECT_FALSE(panel->activeSelf());
}

// The level's own answer to the find: the rock in front of the nook lifts, once, and only
// for the ninja (a crawler wandering in finds nothing).
TEST(SecretRoomTest, OnFoundRunsOnceWhenTheNinjaStepsIn) {
  // The rock's ActiveSwitch names no target and so toggles its own entity. A toggle is used since
  // it shows repeats: one run leaves the rock off, two would leave it on again.
  Dressing d(R"(
    {"name": "Hidden Nook", "components": [{"type": "BoxCollider", "size": [2, 2], "isTrigger": true},
       {"type": "SecretRoom", "secretCanvasText": "Secret Panel",
        "onFound": [{"entity": "Rock", "component": "ActiveSwitch", "op": "Toggle"}]}]},
    {"name": "Secret Panel", "active": false, "components": [{"type": "SecretRoomCanvas"}]},
    {"name": "Rock", "components": [{"type": "ActiveSwitch"}]},
    {"name": "Crawler", "position": [20, 0], "components": [{"type": "PhysicsBody", "gravityScale": 0},
       {"type": "BoxCollider", "size": [0.5, 0.5]}]})");
  Entity* rock = d.game.Find("Rock");
  // The crawler carries no "Player" tag. It stays in the nook for the rest of the test, so the
  // ninja's find happens with another body already inside.
  d.game.Find("Crawler")->SetPosition({0, 0});
  d.game.Step(2);
  EXPECT_TRUE(rock->activeSelf()) << "only the ninja finds the secret";
  d.Walk(0);
  EXPECT_FALSE(rock->activeSelf());
  d.Walk(-20);
  d.Walk(0);
  EXPECT_FALSE(rock->activeSelf()) << "a toggle run twice would have put the rock back";
}

// The panel is not marked inactive here, so it is the sign that must hide it at the start.
const char* kSign = R"(
  {"name": "Sign", "components": [{"type": "BoxCollider", "size": [2, 2], "isTrigger": true},
     {"type": "DirectionalSign", "signText": "Sign Canvas/Panel/Text", "textToWrite": "Village ->",
      "canvasObject": "Sign Canvas/Panel"}]},
  {"name": "Sign Canvas", "components": [{"type": "Canvas"}], "children": [
    {"name": "Panel", "components": [{"type": "UiRect"}], "children": [
      {"name": "Text", "components": [{"type": "UiRect"}, {"type": "TextLabel"}]}]}]})";

// The sign keeps no count of who is inside: any collider entering shows the panel and any collider
// leaving hides it.
TEST(DirectionalSignTest, ShowsItsTextForAnyoneAndAnyLeavingHidesIt) {
  Dressing d(std::string(kSign) + R"(,
    {"name": "Crawler", "position": [20, 0], "components": [{"type": "PhysicsBody", "gravityScale": 0},
       {"type": "BoxCollider", "size": [0.5, 0.5]}]})");
  Entity* panel = d.game.Find("Sign Canvas")->FindChild("Panel");
  EXPECT_FALSE(panel->activeSelf()) << "hidden from the start";
  // An enemy counts as well as the ninja.
  d.game.Find("Crawler")->SetPosition({0, 0});
  d.game.Step(2);
  EXPECT_TRUE(panel->activeSelf());
  EXPECT_EQ(d.game.Find("Sign Canvas")->FindChild("Panel/Text")->GetComponent<TextLabel>()->GetText(), "Village ->");
  d.game.Find("Crawler")->SetPosition({20, 0});
  d.game.Step(2);
  EXPECT_FALSE(panel->activeSelf());
  // The ninja's two colliders enter; only the small one leaves: the panel goes although
  // the ninja still stands at the sign.
  d.ninja->SetPosition({0, 0});
  d.game.Step(2);
  ASSERT_TRUE(panel->activeSelf());
  // The trigger reaches up to y = 1. With the ninja at 1.4 its box spans 0.8 to 2.0 and still
  // overlaps, while its circle spans 2.1 to 2.7 and has left. At y = 0 the circle spanned 0.7 to
  // 1.3, so both were inside.
  d.ninja->SetPosition({0, 1.4f});
  d.game.Step(2);
  EXPECT_FALSE(panel->activeSelf());
}

// The untagged crate goes first: if it set off the sound, the check before the ninja's walk would
// catch it.
TEST(EasterEggSFXTest, TheJokePlaysForTheNinjaOnlyAndOnlyOnce) {
  Dressing d(R"({"name": "Joke Spot", "components": [{"type": "BoxCollider", "size": [2, 2], "isTrigger": true},
     {"type": "EasterEggSFX"}]},
    {"name": "Crate", "position": [20, 0], "components": [{"type": "PhysicsBody", "gravityScale": 0},
       {"type": "BoxCollider", "size": [0.5, 0.5]}]})");
  d.game.Find("Crate")->SetPosition({0, 0});
  d.game.Step(2);
  EXPECT_FALSE(d.Playing("Joke"));
  d.Walk(0);
  EXPECT_TRUE(d.Playing("Joke"));
  // Stopped by hand so that the last check cannot be misled by the first playing still running;
  // only a second trigger could make it play again.
  d.game.Find("Joke")->GetComponent<AudioSource>()->Stop();
  d.Walk(-20);
  d.Walk(0);
  EXPECT_FALSE(d.Playing("Joke"));
}

// A fade area and a crate to push into it: the crate has one collider, so one entry.
std::string FadeArea(float fadeOutTime) {
  // The waterfall lies far outside the quiet area and is tied to it only by name. It starts at
  // volume 0.8, from which the fade tests work out their numbers.
  return R"({"name": "Crate", "position": [20, 0], "components": [{"type": "PhysicsBody", "gravityScale": 0},
       {"type": "BoxCollider", "size": [0.5, 0.5]}]},
    {"name": "Waterfall", "position": [40, 0], "components": [
      {"type": "AudioSource", "clip": "sounds/heal.wav", "loop": true, "playOnAwake": true, "volume": 0.8}]},
    {"name": "Quiet", "components": [{"type": "BoxCollider", "size": [2, 2], "isTrigger": true},
      {"type": "TurnOffSound", "audioSource": "Waterfall", "fadeOutTime": )" +
         std::to_string(fadeOutTime) + "}]}";
}

TEST(TurnOffSoundTest, FadesOutOverTheTimeAndTheSoundIsGoneForGood) {
  Dressing d(FadeArea(2));
  AudioSource* source = d.game.Find("Waterfall")->GetComponent<AudioSource>();
  d.Push(0);
  d.game.StepSeconds(1.0f);
  // From 0.8 over 2 seconds the volume drops 0.4 a second, which leaves 0.4 after one. The
  // tolerance takes in the frames already stepped by Push.
  EXPECT_NEAR(source->volume, 0.4f, 0.03f) << "half way down after half the time";
  d.game.StepSeconds(1.1f);
  // The fade removes the whole entity, so the source pointer taken above must not be read from
  // here on.
  EXPECT_EQ(d.game.Find("Waterfall"), nullptr);
}

// About 1.5 seconds pass after the first entry. One fade could not be done by then, whether it ran
// on or began anew at the second entry, so the missing waterfall shows that both lowered the
// volume.
TEST(TurnOffSoundTest, ASecondEntryStartsAnotherFadeThatEndsSooner) {
  Dressing d(FadeArea(2));
  d.Push(0);
  d.game.StepSeconds(0.5f);
  d.Push(20);
  d.Push(0);
  d.game.StepSeconds(1.0f);
  EXPECT_EQ(d.game.Find("Waterfall"), nullptr) << "two fades together take less than two seconds";
}

// A negative time behaves like zero.
TEST(TurnOffSoundTest, NoFadeTimeSilencesAtOnce) {
  for (const float time : {0.0f, -1.0f}) {
    Dressing d(FadeArea(time));
    AudioSource* source = d.game.Find("Waterfall")->GetComponent<AudioSource>();
    // Push is not used because it steps two frames; the volume has to be read after the first one,
    // while the source still exists.
    d.game.Find("Crate")->SetPosition({0, 0});
    d.game.Step();
    EXPECT_FLOAT_EQ(source->volume, 0.0f) << time;
    d.game.Step(2);
    EXPECT_EQ(d.game.Find("Waterfall"), nullptr) << time;
  }
}

// Neither a sound nor a time is set. Both of the ninja's colliders enter, and the area must live
// through the frames in which a fade would run.
TEST(TurnOffSoundTest, WithoutASoundNothingHappens) {
  Dressing d(R"({"name": "Quiet", "components": [{"type": "BoxCollider", "size": [2, 2], "isTrigger": true},
      {"type": "TurnOffSound"}]})");
  d.Walk(0);
  d.game.Step(10);
  EXPECT_NE(d.game.Find("Quiet"), nullptr);
}

// A key table: L toggles a lamp on each press, K held dims another every frame.
struct KeyTable {
  // The press type is spliced in as a JSON string, but the table as a raw JSON value, so it has to
  // be a complete array. The switch acts on the child Flame, so toggling leaves the lamp itself
  // active.
  explicit KeyTable(const std::string& pressType, const std::string& table) {
    EXPECT_TRUE(game.LoadScene(R"({"entities": [
      {"name": "Lamp", "components": [{"type": "Light2D", "intensity": 1}, {"type": "ActiveSwitch", "target": "Lamp/Flame"}],
       "children": [{"name": "Flame"}]},
      {"name": "Keys", "components": [{"type": "_InputKeyBoard", "pressType": ")" + pressType +
                               R"(", "keyBoardGetKey": )" + table + "}]}]}"));
    game.Step();
  }
  // Only queues the event, which takes effect at the next step; the test decides how many frames
  // the key stays down.
  void Key(KeyCode key, bool down) { game->input->QueueEvent(InputEvent::Key(key, down)); }
  bool FlameOn() { return game.Find("Lamp")->FindChild("Flame")->activeSelf(); }
  TestGame game;
};

const char* kLampToggle = R"([{"keyCode": "l", "function": [{"entity": "Lamp", "component": "ActiveSwitch", "op": "Toggle"}]}])";

TEST(InputKeyBoardTest, KeysFireTheirHooksByPressType) {
  // The flame starts on and each flag is its state after that stage. GetKeyDown toggles once, in
  // the down frame, and stays off; GetKeyUp changes nothing until the release; GetKey toggles in
  // all four frames with the key down and not in the release frame.
  struct Case {
    const char* pressType;
    bool afterDownFrame, afterHeldFrames, afterUpFrame;
  };
  // Held: toggles on every frame the key is down (down frame + 3 held = 4: back on).
  for (const Case c : {Case{"GetKeyDown", false, false, false}, Case{"GetKeyUp", true, true, false},
                       Case{"GetKey", false, true, true}}) {
    KeyTable k(c.pressType, kLampToggle);
    ASSERT_TRUE(k.FlameOn());
    k.Key(KeyCode::L, true);
    k.game.Step();
    EXPECT_EQ(k.FlameOn(), c.afterDownFrame) << c.pressType;
    // The number of held frames must be odd: after two, GetKey would have toggled three times in
    // all and look just like GetKeyDown.
    k.game.Step(3);
    EXPECT_EQ(k.FlameOn(), c.afterHeldFrames) << c.pressType;
    k.Key(KeyCode::L, false);
    k.game.Step();
    EXPECT_EQ(k.FlameOn(), c.afterUpFrame) << c.pressType;
  }
}

// Both entries name the same key, so the first match must not end the search through the table.
TEST(InputKeyBoardTest, SeveralEntriesFireInOneFrameAndAnEmptyTableDoesNothing) {
  KeyTable k("GetKeyDown", R"([
    {"keyCode": "l", "function": [{"entity": "Lamp", "component": "ActiveSwitch", "op": "Toggle"}]},
    {"keyCode": "l", "function": [{"entity": "Lamp", "component": "Light2D", "op": "SetIntensity", "arg": 0.3}]}])");
  k.Key(KeyCode::L, true);
  k.game.Step();
  EXPECT_FALSE(k.FlameOn());
  EXPECT_FLOAT_EQ(k.game.Find("Lamp")->GetComponent<Light2D>()->intensity, 0.3f);

  KeyTable empty("GetKey", "[]");
  empty.Key(KeyCode::L, true);
  empty.game.Step(3);
  EXPECT_TRUE(empty.FlameOn());
}

// The load's result is not checked, only the log. An entry is reported by its index: entry 0 has a
// key name that is not known, entry 1 has no key at all, and a fault in one must not hide the
// other.
TEST(InputKeyBoardTest, ABrokenTableIsReportedWithItsField) {
  TestGame game;
  game.LoadScene(R"({"entities": [{"name": "Keys", "components": [{"type": "_InputKeyBoard",
    "pressType": "Sometimes", "keyBoardGetKey": [{"keyCode": "nokey"}, {"function": []}]}]}]})");
  EXPECT_TRUE(game.log().ContainsError("pressType"));
  EXPECT_TRUE(game.log().ContainsError("keyBoardGetKey[0].keyCode"));
  EXPECT_TRUE(game.log().ContainsError("keyBoardGetKey[1]"));
}

}  // namespace
}  // namespace kb
