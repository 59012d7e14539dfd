#pragma once
// The game executable: parses the command line, sets up the engine and its services,
// loads the first scene and runs the frame loop until the player quits or --frames
// frames have run.

#include <string>

namespace kb {

/// Runs the game; returns the process exit code (0 ok, 1 check problems, 2 usage errors).
int RunApplication(int argc, char** argv, const std::string& defaultContentDir);

}  // namespace kb
