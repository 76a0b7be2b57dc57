#pragma once
// Runs a shell command (the heist program, mostly) and keeps its standard output and exit status.
#include <cstdio>
#include <string>

#include <sys/wait.h>

namespace heist::test {

struct CommandResult {
  int code = -1;  // -1 when it could not run or did not exit
  std::string out;
};

inline CommandResult RunCommand(const std::string& command) {
  CommandResult r;
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return r;
  char buf[4096];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, pipe)) > 0) r.out.append(buf, n);
  const int status = pclose(pipe);
  r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return r;
}

}  // namespace heist::test
