#include "platform/app/Application.h"

#include <SDL2/SDL.h>

#ifdef __GLIBC__
#include <malloc.h>
#endif

#include <chrono>
#include <filesystem>
#include <cstdio>
#include <thread>

#include "platform/app/ContentCheck.h"
#include "platform/app/Options.h"
#include "platform/core/SdlEventListener.h"
#include "platform/app/Services.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Reflection.h"
#include "platform/graphics/Font.h"
#include "platform/graphics/Graphics.h"
#include "platform/input/InputSystem.h"

namespace kb {
namespace fs = std::filesystem;

namespace {

// A line for the terminal, written through C's streams: the C++ ones would set up the
// C++ library's locales at start for the few lines of an error or of --help.
void PrintLine(std::FILE* to, const std::string& text) {
  std::fputs(text.c_str(), to);
  std::fputc('\n', to);
}

std::string DefaultDataDir() {
  char* pref = SDL_GetPrefPath("Kagebana", "kagebana");
  if (!pref) return "";
  std::string dir = pref;
  SDL_free(pref);
  while (!dir.empty() && dir.back() == '/') dir.pop_back();
  return dir;
}

// The content folder: beside an installed executable (../share/kagebana/content or
// ./content), else the source tree's folder the build was made from.
std::string FindContentDir(const std::string& builtIn) {
  std::error_code ec;
  if (char* base = SDL_GetBasePath()) {
    const fs::path exeDir = base;
    SDL_free(base);
    for (const fs::path& candidate : {exeDir / "../share/kagebana/content", exeDir / "content"})
      if (fs::is_regular_file(candidate / "project.json", ec)) return fs::weakly_canonical(candidate, ec).string();
  }
  return builtIn;
}

void OpenLogFile(const std::string& dataDir) {
  if (dataDir.empty()) return;
  const fs::path log = fs::path(dataDir) / "kagebana.log";
  std::error_code ec;
  if (fs::exists(log, ec)) fs::rename(log, fs::path(dataDir) / "kagebana.log.old", ec);
  Log::OpenFile(log.string());
}

// Window-system events: quit, focus and background go to the engine, the rest to the
// services that listen for them.
void PumpEvents(Engine& engine, const std::vector<SdlEventListener*>& listeners) {
  SDL_Event event;
  while (SDL_PollEvent(&event)) {
    switch (event.type) {
      case SDL_QUIT:
        engine.Quit();
        break;
      case SDL_APP_WILLENTERBACKGROUND:
      case SDL_APP_DIDENTERBACKGROUND:
        engine.SetFocused(false);
        break;
      case SDL_APP_DIDENTERFOREGROUND:
        engine.SetFocused(true);
        break;
      case SDL_WINDOWEVENT:
        if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST) engine.SetFocused(false);
        else if (event.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) engine.SetFocused(true);
        break;
      default:
        break;
    }
    for (SdlEventListener* l : listeners) l->HandleSdlEvent(event);
  }
}

}  // namespace

int RunApplication(int argc, char** argv, const std::string& defaultContentDir) {
#ifdef __GLIBC__
  // One heap for every thread: what the reading-ahead and sound threads allocate is freed
  // into the heap the game allocates from next, instead of staying in a heap of their own.
  // And large blocks (decoded images, their copies) come straight from the system and
  // go back to it when freed; steady frames allocate nothing, so this costs no frame time.
  mallopt(M_ARENA_MAX, 1);
  mallopt(M_MMAP_THRESHOLD, 128 * 1024);
#endif
  // A class name taken twice would make scenes load either class: refuse to start.
  if (!TypeRegistry::Get().CheckNames()) return 70;
  std::vector<std::string> args(argv + 1, argv + argc);
  std::string error;
  auto parsed = ParseOptions(args, error);
  if (!parsed) {
    PrintLine(stderr, "kagebana: " + error);
    return 2;
  }
  Options options = *parsed;
  if (options.help) {
    std::fputs(UsageText().c_str(), stdout);
    return 0;
  }
  std::error_code ec;
  // Files that cannot work are refused now, in one line, before anything starts.
  if (!options.inputFile.empty()) {
    if (fs::is_directory(options.inputFile, ec)) {
      PrintLine(stderr, "kagebana: --input names a folder, not an input file: " + options.inputFile);
      return 2;
    }
    if (!fs::exists(options.inputFile, ec)) {
      PrintLine(stderr, "kagebana: --input names no file: " + options.inputFile);
      return 2;
    }
  }
  for (const std::string* out : {&options.recordFile, &options.screenshotFile}) {
    if (!out->empty() && fs::is_directory(*out, ec)) {
      PrintLine(stderr, std::string("kagebana: ") + (out == &options.recordFile ? "--record" : "--screenshot") +
                            " names a folder, not a file: " + *out);
      return 2;
    }
  }
  const std::string contentDir = options.contentDir.empty() ? FindContentDir(defaultContentDir) : options.contentDir;
  if (!fs::is_regular_file(fs::path(contentDir) / "project.json", ec)) {
    PrintLine(stderr, "kagebana: no game content in " + contentDir + " (project.json is missing)");
    return 2;
  }

  if (options.check) {
    Log::SetStderr(false);
    std::vector<std::string> problems;
    const bool clean = CheckContent(contentDir, problems);
    Log::SetStderr(true);
    for (const std::string& p : problems) PrintLine(stdout, p);
    PrintLine(stdout, clean ? "content check passed: " + contentDir
                            : "content check failed: " + std::to_string(problems.size()) + " problem(s)");
    return clean ? 0 : 1;
  }

  if (options.headless) {
    SDL_setenv("SDL_VIDEODRIVER", "dummy", 1);
    SDL_setenv("SDL_AUDIODRIVER", "dummy", 1);
  }
#ifdef __linux__
  // The game takes no typed text, only keys: the X input method's table of compose
  // sequences (thousands of lines, parsed as the video system starts: a sixth of the time
  // to the first frame) would never be used. A compose file the player named is kept.
  if (!SDL_getenv("XCOMPOSEFILE")) SDL_setenv("XCOMPOSEFILE", "/dev/null", 1);
#endif

  EngineConfig config;
  config.contentDir = contentDir;
  config.dataDir = options.dataDir.empty() ? DefaultDataDir() : options.dataDir;
  config.headless = options.headless;
  config.seed = options.seedGiven ? options.seed
                                  : static_cast<std::uint64_t>(
                                        std::chrono::steady_clock::now().time_since_epoch().count());
  if (!config.dataDir.empty()) {
    fs::create_directories(config.dataDir, ec);
    OpenLogFile(config.dataDir);
  }

  int exitCode = 0;
  {
    Engine engine(config);
    const std::string scene = options.scene.empty()
                                  ? (engine.project().startScene.empty() && !engine.project().scenes.empty()
                                         ? engine.project().scenes.front().name
                                         : engine.project().startScene)
                                  : options.scene;
    if (engine.project().SceneIndex(scene) < 0) {
      PrintLine(stderr, "kagebana: there is no scene named \"" + scene + "\"");
      return 2;
    }
    // The font renderer is loaded and the first scene's files are parsed on another thread
    // while the window opens. SDL frees a thread's error text only for threads it made
    // itself, so the loading hands it back when done.
    engine.assets().ReadAhead({engine.project().scenes[static_cast<size_t>(engine.project().SceneIndex(scene))].file},
                              [] {
                                Font::StartRenderer();
                                SDL_TLSCleanup();
                              });
    if (!InstallServices(engine, options)) {
      PrintLine(stderr, "kagebana: cannot open the game window (see the log)");
      return 1;
    }
    if (engine.input) {
      if (!options.inputFile.empty() && !engine.input->StartPlayback(options.inputFile)) return 2;
      if (!options.recordFile.empty() && !engine.input->StartRecording(options.recordFile)) return 2;
    }
    Log::Info("starting in the scene \"" + scene + "\"" +
              (options.seedGiven ? " with seed " + std::to_string(options.seed) : ""));
    const bool loaded = engine.LoadSceneNow(scene);
    engine.assets().EndReadAhead();
    if (!loaded) return 1;

    std::vector<SdlEventListener*> listeners;
    // Services that want window-system events.
    for (EngineService* s : {static_cast<EngineService*>(engine.input), static_cast<EngineService*>(engine.graphics)})
      if (auto* l = dynamic_cast<SdlEventListener*>(s)) listeners.push_back(l);
    if (engine.input && engine.input->SdlListener()) listeners.push_back(engine.input->SdlListener());

    using Clock = std::chrono::steady_clock;
    auto last = Clock::now();
    for (long long frame = 0; options.frames < 0 || frame < options.frames; ++frame) {
      if (!options.headless) PumpEvents(engine, listeners);
      if (engine.QuitRequested()) break;
      float dt = 1.0f / 60.0f;
      if (!options.headless) {
        const auto now = Clock::now();
        dt = std::chrono::duration<float>(now - last).count();
        last = now;
      }
      engine.RunFrame(dt);
      const bool lastFrame = options.frames >= 0 && frame + 1 == options.frames;
      if (engine.graphics && (!options.headless || (lastFrame && !options.screenshotFile.empty())))
        engine.graphics->Render();
      if (!options.headless && engine.graphics && !engine.graphics->HasVsync()) {
        // No vsync: cap the loop at the display's refresh so a menu never burns a core.
        const auto budget = std::chrono::duration<double>(1.0 / std::max(30, engine.graphics->RefreshRate()));
        const auto spent = Clock::now() - last;
        if (spent < budget) std::this_thread::sleep_for(budget - spent);
      }
      if (engine.QuitRequested()) break;
    }
    if (!options.screenshotFile.empty() && engine.graphics) {
      if (options.frames < 0) engine.graphics->Render();
      if (!engine.graphics->SaveScreenshot(options.screenshotFile)) exitCode = 1;
    }
    engine.store().Flush();
    if (engine.input) {
      engine.input->StopRecording();
      if (engine.input->RecordingFailed()) exitCode = 1;
    }
  }
  Log::CloseFile();
  return exitCode;
}

}  // namespace kb
