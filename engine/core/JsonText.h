#pragma once
// [SECTION] JsonText: reading outside or stored JSON with its nesting bounded, and quoting it in
// error lines without writing it whole.

#include <cstddef>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"

namespace engine {

/// Every reader of JSON that comes from outside the program (server answers, stored records,
/// settings, scripts, Java payloads, content files) parses through Parse: a document nested
/// deeper than kMaxDepth is refused before a value is built, so nothing that walks a value
/// recursively (copy, compare, dump, our readers) can run out of stack on it.
class JsonText {
 public:
  static constexpr int kMaxDepth = 100;  // arrays and objects inside each other; shipped content nests 18 deep

  /// True when no array or object in text lies deeper than maxDepth. One pass, strings skipped;
  /// says nothing else about whether text is valid JSON.
  static bool WithinDepth(std::string_view text, int maxDepth = kMaxDepth);

  /// The parsed value, or a discarded one (is_discarded()) when text is not JSON or nests too
  /// deep; then error, when given, says why (the parser's message, cut to Log::kExcerptBytes).
  template <class J = nlohmann::json>
  static J Parse(std::string_view text, std::string* error = nullptr) {
    if (!WithinDepth(text)) {
      if (error) *error = DepthError();
      return J(J::value_t::discarded);
    }
    if (!error) return J::parse(text, nullptr, false);
    try {
      return J::parse(text);
    } catch (const nlohmann::json::exception& e) {
      *error = Log::Excerpt(e.what());
    }
    return J(J::value_t::discarded);
  }

  /// A value for an error line: its JSON text (bytes that are not UTF-8 replaced) cut to maxBytes.
  template <class J>
  static std::string Excerpt(const J& value, std::size_t maxBytes = Log::kExcerptBytes) {
    return Log::Excerpt(value.dump(-1, ' ', false, J::error_handler_t::replace), maxBytes);
  }

  /// "nested deeper than 100 levels", the reason Parse gives for a document that is too deep.
  static std::string DepthError();
};

}  // namespace engine
