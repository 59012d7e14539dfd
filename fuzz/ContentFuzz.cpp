// A bounded mutation fuzzer: shipped content files (scenes, templates, project settings,
// data assets, animation controllers, sprite sheets, tile maps and tilesets, the input
// definition), save files and input files are mutated byte by byte and value by value
// and fed to the game's own loaders for a fixed time. A crash or a sanitizer report ends
// the run; an exception that reached a loader's last line of defence, or an input that
// a loader took longer than a second over, is a finding: it is written beside the run
// and the run fails. The input being tried is always in DIR/last-input.txt (its kind
// and seed file on the first line), so a crash leaves it behind.
//
//   kb_fuzz --seconds 20 [--seed N] [--out DIR]

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <random>
#include <string>
#include <vector>

#include "platform/app/Options.h"
#include "platform/app/Services.h"
#include "platform/core/Assets.h"
#include "platform/core/ContentJson.h"
#include "platform/core/DataAsset.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Store.h"
#include "platform/core/Template.h"
#include "platform/graphics/AnimatorController.h"
#include "platform/graphics/SpriteSheet.h"
#include "platform/graphics/TiledMap.h"
#include "platform/input/InputActionDefinition.h"
#include "platform/input/InputFile.h"
#include "player/PlayerInput.h"

namespace fs = std::filesystem;
using json = nlohmann::json;

namespace {

// The order matters: a Kind's value indexes kKindNames and the run counters, and main makes a Kind
// straight from a random number below kKinds. A new kind therefore needs its name at the same
// position, a larger kKinds, a seed and a case in main's switch.
enum class Kind { Scene, Template, Project, DataAsset, Animation, SpriteSheet, TileMap, InputDefinition, Store, InputFile };
const char* const kKindNames[] = {"scene",     "template", "project", "data asset", "animation",
                                  "sprite sheet", "tile map", "input definition", "store", "input file"};
constexpr int kKinds = 10;

// An unmutated starting text. The path is relative to the content folder with forward slashes, is
// handed to the loaders as the text's name, and tells the asset kinds which folder to write their
// mutated file in.
struct Seed {
  Kind kind;
  std::string path;  // content path ("" for texts made here)
  std::string text;
};

// Reads in binary, so the bytes reach the mutator as they are on disk. A file that can't be opened
// gives an empty string, which Mutate still turns into input through its byte stage.
std::string ReadAll(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Every random choice of a run, including main's pick of kind and seed file, draws from the one
// rng_. Adding, removing or reordering a draw changes all the inputs that follow for a given
// --seed.
class Mutator {
 public:
  explicit Mutator(std::uint64_t seed) : rng_(seed) {}

  // The distribution includes both its ends, hence n - 1. For n of 1 or less it returns 0 without
  // drawing, which also keeps an empty range away from the distribution.
  int Below(int n) { return n <= 1 ? 0 : std::uniform_int_distribution<int>(0, n - 1)(rng_); }
  bool Chance(int percent) { return Below(100) < percent; }

  // Works in two independent stages on a copy of the seed. A quarter of the inputs skip the value
  // stage and 70% of those skip the byte stage too, so about 17.5% of the texts made from valid
  // JSON pass through unchanged and exercise the loader's normal path.
  std::string Mutate(const std::string& seed) {
    std::string text = seed;
    // Mostly structural (the loaders see valid JSON with hostile values), sometimes raw.
    json doc;
    std::string error;
    // A text that doesn't parse, such as an input file's lines, falls through to the byte stage. A
    // bare scalar is left out because there is no tree to pick from.
    if (Chance(75) && kb::ParseJson(text, doc, error) && (doc.is_object() || doc.is_array())) {
      const int changes = 1 + Below(3);
      for (int i = 0; i < changes; ++i) MutateValue(doc);
      // An indent of 1 spreads the document over lines; -1 packs it on one line.
      text = doc.dump(Chance(50) ? 1 : -1);
    }
    // An empty text goes to the byte stage whatever the dice say, since only there can it gain
    // content.
    if (text.empty() || Chance(30)) {
      const int changes = 1 + Below(4);
      for (int i = 0; i < changes; ++i) MutateBytes(text);
    }
    return text;
  }

 private:
  json Hostile() {
    // Mostly edges: one past the 32-bit signed range, the largest unsigned 64-bit number, 1e39
    // (too big for a float but not for a double), paths that lead out of the content folder,
    // references to nothing, wrong shapes. Each entry has to be valid JSON, because parse throws
    // on anything else and main calls Mutate outside its try block.
    static const char* const kValues[] = {
        "null", "true", "false", "0", "-1", "1", "2147483647", "2147483648", "-2147483649", "4294967296",
        "18446744073709551615", "1e308", "-1e308", "1e-320", "0.5", "-0.0", "1e39", "\"\"", "\"x\"", "\"yes\"",
        "\"../../etc/passwd\"", "\"/dev/zero\"", "\"#zz\"", "\"sprites/ui.json#nope\"", "\"templates/player.json\"",
        "\"Canvas/Nowhere\"", "\".\"", "\"..\"", "[]", "{}", "[1, \"x\", null]", "[0, 0, 0, 0]",
        "[2147483647, 2147483647, 2147483647, 2147483647]", "{\"type\": \"NoSuch\"}", "[[[[[[[[]]]]]]]]"};
    return json::parse(kValues[Below(static_cast<int>(std::size(kValues)))]);
  }

  // Picks a value anywhere in the tree (each equally likely) and changes it.
  void MutateValue(json& root) {
    json* chosen = nullptr;
    json* chosenParent = nullptr;
    std::string chosenKey;
    int seen = 0;
    // Nodes wait here with their parents, and keys holds each node's name at the same position, so
    // the two are pushed and popped together. The pointers stay valid because the tree isn't
    // changed until the walk is over.
    std::vector<std::pair<json*, json*>> stack{{&root, nullptr}};
    std::vector<std::string> keys{""};
    while (!stack.empty()) {
      auto [node, parent] = stack.back();
      std::string key = keys.back();
      stack.pop_back();
      keys.pop_back();
      // Picks evenly without counting the nodes first: the k-th node seen replaces the choice with
      // chance 1/k. The first is taken at once, as Below(1) is 0; of three nodes it then survives
      // with 1/2 times 2/3, which is 1/3, the same as the others.
      if (Below(++seen) == 0) {
        chosen = node;
        chosenParent = parent;
        chosenKey = key;
      }
      if (node->is_object()) {
        for (auto it = node->begin(); it != node->end(); ++it) {
          stack.push_back({&it.value(), node});
          keys.push_back(it.key());
        }
      } else if (node->is_array()) {
        for (auto& child : *node) {
          stack.push_back({&child, node});
          keys.push_back("");
        }
      }
    }
    if (!chosen) return;
    // Dropping and duplicating go through the parent, so they leave the document as it is when the
    // root was chosen. For a value that isn't a number the default case also falls back to
    // Hostile, which makes that the outcome in three cases of six.
    switch (Below(6)) {
      case 0:
      case 1:
        *chosen = Hostile();
        break;
      case 2:  // drop it
        if (chosenParent && chosenParent->is_object()) chosenParent->erase(chosenKey);
        else if (chosenParent && chosenParent->is_array() && !chosenParent->empty()) chosenParent->erase(chosenParent->begin());
        break;
      case 3:  // duplicate it beside itself (a second entity, state, frame...)
        // In an object the copy needs a key of its own: "speed" gains a sibling "speed2",
        // replacing one that already has that name.
        if (chosenParent && chosenParent->is_array()) chosenParent->push_back(*chosen);
        else if (chosenParent && chosenParent->is_object()) (*chosenParent)[chosenKey + "2"] = *chosen;
        break;
      case 4:  // wrap it
        *chosen = Chance(50) ? json::array({*chosen}) : json{{"value", *chosen}};
        break;
      default:  // a number nudged to a boundary
        // Either branch turns an integer into a floating-point number: 5 becomes 5e30 or -5.0. A
        // product too large for a double is infinite, and dump writes that as null.
        if (chosen->is_number()) *chosen = Chance(50) ? json(chosen->get<double>() * 1e30) : json(-chosen->get<double>());
        else *chosen = Hostile();
        break;
    }
  }

  void MutateBytes(std::string& text) {
    static const char* const kTokens[] = {"{", "}", "[", "]", ",", ":", "\"", "\\", "1e999", "-", "null", "\n",
                                          "\xff", "\x00", "{\"name\": 5}", "[[[[[[[[[[", "\"\\u0000\""};
    // The position is that of an existing byte, from 0 to size - 1, or 0 in an empty text. Only
    // the token insertion can change an empty text; the other cases leave it empty.
    const size_t at = text.empty() ? 0 : static_cast<size_t>(Below(static_cast<int>(text.size())));
    switch (Below(5)) {
      case 0:
        if (!text.empty()) text[at] = static_cast<char>(Below(256));
        break;
      case 1:
        // The length may run past the end; erase stops at the last byte, and so does substr in the
        // repeat case below.
        if (!text.empty()) text.erase(at, 1 + static_cast<size_t>(Below(16)));
        break;
      case 2: {
        const char* t = kTokens[Below(static_cast<int>(std::size(kTokens)))];
        // The token made of a single zero byte has a strlen of 0, so the length is raised to 1 to
        // insert that byte.
        text.insert(at, t, std::max<size_t>(1, std::strlen(t)));
        break;
      }
      case 3:
        if (!text.empty()) text.insert(at, text.substr(at, static_cast<size_t>(Below(64))));
        break;
      default:
        text.resize(at);  // a file cut short
        break;
    }
  }

  std::mt19937_64 rng_;
};

// Holds the whole input, since the seed alone doesn't say what was done to it.
struct Finding {
  Kind kind;
  std::string what;
  std::string input;
};

}  // namespace

int main(int argc, char** argv) {
  double seconds = 20.0;
  // Random unless --seed is given, and printed in the closing summary so that a run can be
  // repeated.
  std::uint64_t seed = std::random_device{}();
  fs::path out = fs::temp_directory_path() / ("kagebana-fuzz-" + std::to_string(::getpid()));
  // Options are read in pairs: an unknown name is skipped along with its value, and a last name
  // without a value is ignored.
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string a = argv[i];
    if (a == "--seconds") seconds = std::atof(argv[i + 1]);
    else if (a == "--seed") seed = std::strtoull(argv[i + 1], nullptr, 10);
    else if (a == "--out") out = argv[i + 1];
  }
  kb::Log::SetStderr(false);
  // Loaders report through the log; the fuzzer only listens for its last line of defence.
  std::vector<std::string> caught;
  // The match is on the message's wording, so rewording it in the loaders would stop these cases
  // from being counted. The listener keeps a reference to caught, which is declared before the
  // engine and so outlives it.
  kb::Log::AddListener([&caught](const kb::LogLine& line) {
    if (line.level == kb::LogLevel::Error && line.text.find("could not be read (") != std::string::npos)
      caught.push_back(line.text);
  });

  // A private copy of the content folder, so mutated asset files can be written into it.
  fs::remove_all(out);
  const fs::path content = out / "content";
  // Whatever the output folder held, earlier findings included, has just been deleted. It must
  // exist again before the copy, which makes the content folder but not its parent.
  fs::create_directories(out);
  fs::copy(KB_CONTENT_DIR, content, fs::copy_options::recursive);
  const fs::path data = out / "data";
  fs::create_directories(data);

  std::vector<Seed> seeds;
  // Takes the files directly in the folder, not those in subfolders. Seeds are later picked by
  // position, so the order in which they are added is part of what a --seed reproduces.
  auto addFolder = [&](const char* folder, Kind kind) {
    for (const auto& e : fs::directory_iterator(content / folder)) {
      const std::string ext = e.path().extension().string();
      if (ext == ".json" || ext == ".tsj")
        seeds.push_back({kind, std::string(folder) + "/" + e.path().filename().string(), ReadAll(e.path())});
    }
  };
  addFolder("scenes", Kind::Scene);
  addFolder("templates", Kind::Template);
  addFolder("data", Kind::DataAsset);
  addFolder("animations", Kind::Animation);
  addFolder("sprites", Kind::SpriteSheet);
  addFolder("tilemaps", Kind::TileMap);
  seeds.push_back({Kind::Project, "project.json", ReadAll(content / "project.json")});
  seeds.push_back({Kind::InputDefinition, "", std::string(kb::PlayerInput::DefinitionText())});
  seeds.push_back({Kind::Store, "", R"({"PlayerCoins": 20, "PlayerDamage": 3, "UnlockedLevel": 2, "MusicEnabled": 1})"});
  // Read from the source tree, because the tests lie outside the copied content folder.
  seeds.push_back({Kind::InputFile, "", ReadAll(fs::path(KB_CONTENT_DIR) / "../tests/data/level1_route.txt")});
  seeds.push_back({Kind::InputFile, "", "1 window 1280 720\n2 pad 0 connect Pad\n3 pad 0 axis leftx -0.5\n4 touch down 1 0.5 0.5\n"
                                        "5 mouse button down left\n6 key down space\n"});

  // One game with every service, reused: each scene load replaces the last.
  kb::EngineConfig config;
  config.contentDir = content.string();
  config.dataDir = data.string();
  config.headless = true;
  auto engine = std::make_unique<kb::Engine>(config);
  kb::Options options;
  options.headless = true;
  kb::InstallServices(*engine, options);

  Mutator mutator(seed);
  std::vector<Finding> findings;
  long long runs[kKinds] = {};
  long long total = 0;
  const auto start = std::chrono::steady_clock::now();
  // Checked between inputs only, so one that is already running is finished even past the time
  // limit.
  const auto deadline = start + std::chrono::duration<double>(seconds);
  while (std::chrono::steady_clock::now() < deadline) {
    // Every kind as often as the others, whatever the number of its seed files.
    const Kind kind = static_cast<Kind>(mutator.Below(kKinds));
    std::vector<const Seed*> ofKind;
    for (const Seed& candidate : seeds)
      if (candidate.kind == kind) ofKind.push_back(&candidate);
    if (ofKind.empty()) continue;
    const Seed& s = *ofKind[static_cast<size_t>(mutator.Below(static_cast<int>(ofKind.size())))];
    const std::string input = mutator.Mutate(s.text);
    {
      // Left behind if this input brings the process down.
      std::ofstream last(out / "last-input.txt", std::ios::binary | std::ios::trunc);
      // The stream closes at the end of this block, which puts the text in the file before the
      // loader starts; left in a buffer, it would be lost in a crash.
      last << kKindNames[static_cast<int>(s.kind)] << " " << s.path << "\n" << input;
    }
    // Messages from the previous input must not be blamed on this one.
    caught.clear();
    const auto began = std::chrono::steady_clock::now();
    std::string what;
    try {
      std::string error;
      json doc;
      switch (s.kind) {
        case Kind::Scene:
          if (engine->LoadSceneFromText(input, "Fuzzed Scene")) engine->RunFrames(2);
          break;
        case Kind::Template:
          // The kinds that take a parsed document stop here when the mutated text is no longer
          // JSON. Such an input still counts as a run.
          if (kb::ParseJson(input, doc, error)) {
            // An empty scene first, so that what the previous input left in the engine doesn't
            // take part in these frames.
            engine->LoadSceneFromText(R"({"entities": []})", "Empty");
            engine->Instantiate(*kb::Template::FromJson(doc, s.path), {0, 0});
            engine->RunFrames(2);
          }
          break;
        case Kind::Project:
          if (kb::ParseJson(input, doc, error)) {
            kb::ProjectSettings project;
            std::vector<std::string> errors;
            project.Parse(doc, s.path, errors);
          }
          break;
        case Kind::Animation:
          if (kb::ParseJson(input, doc, error)) kb::AnimatorController::Parse(*engine, doc, s.path, error);
          break;
        case Kind::TileMap:
          if (kb::ParseJson(input, doc, error)) {
            kb::Assets& assets = engine->assets();
            // Other files the map asks for are read through the engine's assets, from the private
            // copy.
            kb::TiledMap::Parse(doc, s.path,
                                [&](const std::string& p, std::string& text, std::string& err) {
                                  return assets.ReadText(p, text, err);
                                },
                                error);
          }
          break;
        case Kind::DataAsset:
        case Kind::SpriteSheet: {
          // Written beside the original under a fresh name, loaded through the asset cache.
          const std::string path = s.path.substr(0, s.path.rfind('/') + 1) + "fuzzed.json";
          // The temporary stream is closed at the end of this statement, so the loader finds the
          // complete file.
          std::ofstream(content / path, std::ios::binary | std::ios::trunc) << input;
          // The path is the same every time, so without this the cache could answer with the
          // result of an earlier input.
          engine->assets().Clear();
          if (s.kind == Kind::DataAsset) engine->assets().GetDataAsset(path, error);
          else engine->assets().Get<kb::SpriteSheet>(path, &error);
          break;
        }
        case Kind::InputDefinition: {
          std::vector<std::string> errors;
          kb::ParseInputActionDefinition(input, "PlayerInput.json", errors);
          break;
        }
        case Kind::Store: {
          const fs::path file = data / "fuzz_store.json";
          std::ofstream(file, std::ios::binary | std::ios::trunc) << input;
          kb::Store store(file.string());
          // Writes a value that differs from the one read: 1 becomes 2, anything else becomes 1.
          // The flush therefore has a real change to save over the mutated file.
          store.SetInt("FuzzWrites", store.GetInt("FuzzWrites", 0) == 1 ? 2 : 1);
          store.Flush();
          for (const auto& e : fs::directory_iterator(data))  // the files moved aside
            if (e.path().filename().string().starts_with("fuzz_store.json.")) fs::remove(e.path());
          break;
        }
        case Kind::InputFile: {
          std::vector<std::string> errors;
          kb::ParseInputFile(input, "fuzz.txt", errors);
          break;
        }
      }
    } catch (const std::exception& e) {
      what = std::string("exception: ") + e.what();
    }
    // At most one finding for each input: an escaped exception comes before a logged one, and
    // slowness counts only when neither happened.
    if (what.empty() && !caught.empty()) what = caught.front();
    const double spent = std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
    if (what.empty() && spent > 1.0) what = "took " + std::to_string(spent) + " s";
    // Findings stay in memory until the time is up and are written out after the summary.
    if (!what.empty()) findings.push_back({s.kind, what, input});
    ++runs[static_cast<int>(s.kind)];
    ++total;
  }
  const double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();

  std::printf("content fuzz (seed %llu): %lld executions in %.1f s, %.0f a minute\n",
              static_cast<unsigned long long>(seed), total, elapsed, total / elapsed * 60.0);
  for (int k = 0; k < kKinds; ++k) std::printf("  %-17s %lld\n", kKindNames[k], runs[k]);
  for (size_t i = 0; i < findings.size(); ++i) {
    const fs::path file = out / ("finding-" + std::to_string(i) + ".txt");
    std::ofstream(file, std::ios::binary) << findings[i].input;
    std::printf("finding %zu (%s): %s; input in %s\n", i, kKindNames[static_cast<int>(findings[i].kind)],
                findings[i].what.c_str(), file.string().c_str());
  }
  std::printf("%zu finding(s)\n", findings.size());
  // The engine was set up on folders inside the output folder, so it is destroyed before they are
  // removed. With findings the whole folder stays, since their inputs are in it.
  engine.reset();
  if (findings.empty()) fs::remove_all(out);
  return findings.empty() ? 0 : 1;
}
