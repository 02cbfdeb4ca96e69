/*
 * Gives a fuzz process its own scratch folder and writes the files its target needs there. Init
 * chooses and creates the folder, and the other file helpers resolve relative paths against it, so
 * it must run first. A setup or write failure aborts with a harness message instead of letting the
 * run continue on missing files.
 */
#include "fuzz/FuzzEnv.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <vector>

#include <stb/stb_image_write.h>

#include "engine/core/Log.h"

namespace pomelix_fuzz {
namespace {

namespace fs = std::filesystem;

// Empty until Init succeeds, so the path doubles as the "already set up" flag.
fs::path& ScratchDir() {
  static fs::path dir;
  return dir;
}

void RemoveScratch() {
  std::error_code ec;
  if (!ScratchDir().empty()) fs::remove_all(ScratchDir(), ec);
}

[[noreturn]] void HarnessFault(const std::string& what) {
  std::fprintf(stderr, "fuzz harness: %s\n", what.c_str());
  std::abort();
}

fs::path ScratchBase() {
  std::error_code ec;
  // A variable that is set but empty counts as unset.
  if (const char* env = std::getenv("POMELIX_FUZZ_TMP"); env && *env) return env;
  // Targets that write files per input (the key-value store syncs each write) run far faster in memory.
  if (fs::is_directory("/dev/shm", ec) && ::access("/dev/shm", W_OK) == 0) return "/dev/shm";
  return fs::temp_directory_path(ec);
}

}  // namespace

void FuzzEnv::Init(std::string_view target) {
  if (!ScratchDir().empty()) return;
  engine::Log::SetStderr(std::getenv("POMELIX_FUZZ_LOG") != nullptr);
  std::error_code ec;
  // The process id keeps parallel runs of one target apart, as in "pomelix-fuzz-material-4711". A
  // folder left by an earlier process with the same id is cleared next.
  const fs::path dir = ScratchBase() / ("pomelix-fuzz-" + std::string(target) + "-" + std::to_string(::getpid()));
  fs::remove_all(dir, ec);
  fs::create_directories(dir, ec);
  if (ec) HarnessFault("cannot create " + dir.string() + ": " + ec.message());
  ScratchDir() = dir;
  // Registered after ScratchDir() has built its static path, so at exit the handler runs before
  // that path is destroyed. An abort skips the handler and leaves the folder behind.
  std::atexit(RemoveScratch);
}

void FuzzEnv::Note(std::string_view text) {
  static const bool verbose = std::getenv("POMELIX_FUZZ_LOG") != nullptr;
  // The precision argument bounds the print, since a string_view need not end in NUL.
  if (verbose) std::fprintf(stderr, "fuzz: %.*s\n", static_cast<int>(text.size()), text.data());
}

const fs::path& FuzzEnv::Dir() { return ScratchDir(); }

fs::path FuzzEnv::WriteFile(const std::string& relative, std::string_view bytes) {
  const fs::path file = Dir() / relative;
  std::error_code ec;
  fs::create_directories(file.parent_path(), ec);
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  // Closing flushes the buffer, so a late write error shows in the check below.
  out.close();
  if (!out) HarnessFault("cannot write " + file.string());
  return file;
}

void FuzzEnv::WritePng(const std::string& relative, int width, int height) {
  std::vector<unsigned char> rgba(static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
  // The cast wraps modulo 256: byte 37 gets 259 - 256 = 3.
  for (size_t i = 0; i < rgba.size(); ++i) rgba[i] = static_cast<unsigned char>(i * 7);
  const fs::path file = Dir() / relative;
  std::error_code ec;
  fs::create_directories(file.parent_path(), ec);
  if (!stbi_write_png(file.c_str(), width, height, 4, rgba.data(), width * 4)) {
    HarnessFault("cannot write " + file.string());
  }
}

fs::path FuzzEnv::FreshSubdir(const std::string& relative) {
  const fs::path dir = Dir() / relative;
  std::error_code ec;
  fs::remove_all(dir, ec);
  fs::create_directories(dir, ec);
  if (ec) HarnessFault("cannot create " + dir.string() + ": " + ec.message());
  return dir;
}

}  // namespace pomelix_fuzz
