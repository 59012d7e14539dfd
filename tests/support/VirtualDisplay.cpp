/*
 * Assembles one shell command, reads its merged output through a pipe until it ends, then takes
 * the exit status.
 */
#include "support/VirtualDisplay.h"

#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>

namespace kb::test {

bool HasVirtualDisplay() { return std::system("command -v xvfb-run > /dev/null 2>&1") == 0; }

ProgramRun RunOnVirtualDisplay(const std::string& screen, const std::string& environment, const std::string& program,
                               const std::vector<std::string>& arguments) {
  // Variables are removed before the caller's assignments, which may therefore set them again;
  // those stay unquoted so the shell splits them.
  std::string command = "env -u SDL_VIDEODRIVER -u SDL_AUDIODRIVER ";
  if (!environment.empty()) command += environment + " ";
  command += "xvfb-run -a -s '-screen 0 " + screen + "' '" + program + "'";
  for (const std::string& argument : arguments) command += " '" + argument + "'";
  command += " 2>&1";
  ProgramRun run;
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) {
    run.output = "cannot start: " + command;
    return run;
  }
  char buffer[4096];
  size_t n;
  while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) run.output.append(buffer, n);
  const int status = pclose(pipe);
  // A program ended by a signal counts as failed, as does a nonzero exit code.
  run.exitedWithZero = WIFEXITED(status) && WEXITSTATUS(status) == 0;
  return run;
}

}  // namespace kb::test
