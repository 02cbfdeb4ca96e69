/*
 * Starts the game binary through the shell with its output sent to files, waits for it to end,
 * then reads those files back into a RunResult. The script, both outputs and usually the data
 * directory live under the directory from TempDir, so a second run in the same directory
 * overwrites the first run's script and output.
 */
#pragma once
// Runs the pomelix binary and collects what it printed, for end-to-end tests.

#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace apptest {

struct RunResult {
  int exitCode = -1;
  std::string out;  // stdout
  std::string err;  // stderr (the log)
  std::vector<nlohmann::json> states;
};

inline std::filesystem::path TempDir(const std::string& name) {
  // The process id keeps test processes running at the same time out of each other's directories.
  auto dir = std::filesystem::temp_directory_path() / ("pomelix_" + name + "_" + std::to_string(::getpid()));
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  return dir;
}

inline std::string ReadAll(const std::filesystem::path& p) {
  std::ifstream in(p);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

/// Runs pomelix with args (a shell-quoted string) and the given script lines.
inline RunResult RunPomelix(const std::string& args, const std::vector<std::string>& script, const std::filesystem::path& dir) {
  const auto scriptFile = dir / "script.jsonl";
  {
    // The inner scope closes the file, so every line is written out before the game starts.
    std::ofstream s(scriptFile);
    for (const auto& l : script) s << l << "\n";
  }
  const std::string cmd = std::string("SDL_AUDIODRIVER=dummy '") + POMELIX_BIN + "' --assets '" + POMELIX_ASSETS_DIR +
                          "' " + args + (script.empty() ? "" : " --script '" + scriptFile.string() + "'") + " >'" +
                          (dir / "out.txt").string() + "' 2>'" + (dir / "err.txt").string() + "'";
  RunResult r;
  const int status = std::system(cmd.c_str());
  // The value from system is a wait status, not the exit code itself; -1 stands for a shell that
  // did not exit normally.
  r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  r.out = ReadAll(dir / "out.txt");
  r.err = ReadAll(dir / "err.txt");
  size_t pos = 0;
  while ((pos = r.out.find("STATE ", pos)) != std::string::npos) {
    const size_t end = r.out.find('\n', pos);
    // Skips the six characters of the marker and stops before the newline. Malformed JSON gives a
    // discarded value instead of an exception.
    r.states.push_back(nlohmann::json::parse(r.out.substr(pos + 6, end - pos - 6), nullptr, false));
    pos = end;
  }
  return r;
}

}  // namespace apptest
