/*
 * Scans raw JSON text for bracket nesting before a parser builds any value, and words the refusal
 * that Parse reports.
 */
#include "engine/core/JsonText.h"

namespace engine {

bool JsonText::WithinDepth(std::string_view text, int maxDepth) {
  int depth = 0;
  bool inString = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (inString) {
      if (c == '\\') {
        ++i;  // the escaped character cannot end the string
      } else if (c == '"') {
        inString = false;
      }
    } else if (c == '"') {
      inString = true;
    } else if (c == '[' || c == '{') {
      if (++depth > maxDepth) return false;
    } else if (c == ']' || c == '}') {
      // A stray closer at depth 0 is ignored, so it cannot win extra depth for later openers.
      if (depth > 0) --depth;
    }
  }
  return true;
}

std::string JsonText::DepthError() { return "nested deeper than " + std::to_string(kMaxDepth) + " levels"; }

}  // namespace engine
