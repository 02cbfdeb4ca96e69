#pragma once
// [SECTION] NativeMethodTable: every static method of the SDK's Java class the game may call.

#include <string>
#include <string_view>

#include "engine/native/NativeArg.h"

namespace engine::detail {

/// Name, parameter kinds and result of one static Java method.
struct NativeMethodEntry {
  std::string_view name;
  std::string_view params;  // one letter per parameter: 'S' String, 'I' int
  NativeResultKind result;
};

/// The table entry of `name`, or nullptr when the SDK has no such method.
const NativeMethodEntry* FindNativeMethod(std::string_view name);

/// Parameter letters of `args` in the table's notation ("SSI").
std::string ParamLetters(const NativeArgs& args);

/// "String, int" for the letters "SI"; used in log lines.
std::string DescribeParams(std::string_view letters);

/// "void", "int" or "String".
std::string_view DescribeResult(NativeResultKind kind);

}  // namespace engine::detail
