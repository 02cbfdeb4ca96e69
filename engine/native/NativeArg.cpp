/*
 * Turns call arguments into one line of JSON for logging, taking each variant's own type, so
 * FormatNativeArgs({"3", 3}) gives ["3",3].
 */
#include "engine/native/NativeArg.h"

#include <nlohmann/json.hpp>

namespace engine {

std::string FormatNativeArgs(const NativeArgs& args) {
  nlohmann::json array = nlohmann::json::array();
  for (const NativeArg& arg : args) {
    std::visit([&array](const auto& value) { array.push_back(value); }, arg);
  }
  return array.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

}  // namespace engine
