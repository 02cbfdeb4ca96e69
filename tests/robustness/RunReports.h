#pragma once
// Reading what a run of the built game left behind: its output files and its measurements.

#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

namespace robustness {

/// The progress a run reported as stored.
struct Progress {
  int level = 0;
  int diamonds = 0;
};

/// The whole file as it is stored; empty when it cannot be read.
inline std::string ReadAll(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

/// The last progress a run's --metrics file reported; each report is written after the store
/// committed it. A run killed mid-line leaves a partial last line, which was never a report.
inline std::optional<Progress> LastReported(const std::filesystem::path& metrics) {
  std::optional<Progress> last;
  std::ifstream in(metrics);
  std::string line;
  while (std::getline(in, line)) {
    const nlohmann::json e = nlohmann::json::parse(line, nullptr, false);
    if (!e.is_object() || e["event"] != "player" || !e["level"].is_number_integer()) continue;
    last = Progress{e["level"].get<int>(), e["diamonds"].get<int>()};
  }
  return last;
}

}  // namespace robustness
