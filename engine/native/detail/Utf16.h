#pragma once
// [SECTION] Utf16: UTF-8 <-> UTF-16 for Java strings.
// JNI's *StringUTF functions speak "modified UTF-8", which differs from UTF-8 for characters
// beyond the BMP and for NUL, and Android aborts on input that is not valid modified UTF-8.
// Going through UTF-16 (NewString / GetStringRegion) is exact for every string.

#include <string>
#include <string_view>

namespace engine::detail {

/// UTF-16 of `text`; every byte sequence that is not valid UTF-8 becomes U+FFFD.
std::u16string Utf8ToUtf16(std::string_view text);

/// UTF-8 of `text`; an unpaired surrogate becomes U+FFFD.
std::string Utf16ToUtf8(std::u16string_view text);

}  // namespace engine::detail
