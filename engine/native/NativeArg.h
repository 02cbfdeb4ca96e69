#pragma once
// [SECTION] NativeArg: the values a static call on the Java side can carry.

#include <cstdint>
#include <string>
#include <variant>
#include <vector>

namespace engine {

/// One argument of a static Java call: a string (java.lang.String) or a 32-bit int (jint).
using NativeArg = std::variant<std::string, int32_t>;
/// The arguments of one call, in the Java method's parameter order.
using NativeArgs = std::vector<NativeArg>;

/// What a static Java method returns.
enum class NativeResultKind { Void, Int, String };

/// JSON array text of `args` (strings as JSON strings, ints as numbers), e.g. ["bottom",3].
/// Bytes that are not UTF-8 are replaced, so any input gives valid JSON.
std::string FormatNativeArgs(const NativeArgs& args);

}  // namespace engine
