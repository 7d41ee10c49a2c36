// CP932 <-> UTF-8 through iconv. Both directions are checked by converting back: CP932 has
// characters with two codes (the NEC and IBM extensions) and iconv maps some Unicode
// characters to look-alikes (U+00A5 to the backslash), and a name that changes on the way back
// would name another file.
#include <iconv.h>

#include <cerrno>
#include <string>

#include "platform/kernel/kernel.h"

namespace qorwin {
namespace {

class Converter {
 public:
  Converter(const char* to, const char* from) : descriptor_(iconv_open(to, from)) {}
  ~Converter() {
    if (valid()) iconv_close(descriptor_);
  }
  Converter(const Converter&) = delete;
  Converter& operator=(const Converter&) = delete;

  bool valid() const { return descriptor_ != reinterpret_cast<iconv_t>(-1); }

  std::optional<std::string> Convert(std::string_view input) {
    if (!valid()) return std::nullopt;
    iconv(descriptor_, nullptr, nullptr, nullptr, nullptr);
    std::string output(input.size() * 4 + 8, '\0');
    char* in = const_cast<char*>(input.data());
    size_t inLeft = input.size();
    size_t used = 0;
    for (;;) {
      char* out = output.data() + used;
      size_t outLeft = output.size() - used;
      size_t status = iconv(descriptor_, &in, &inLeft, &out, &outLeft);
      int error = errno;
      used = output.size() - outLeft;
      if (status != static_cast<size_t>(-1)) break;
      // Output full: grow and go on; anything else (an invalid or cut-off sequence) fails.
      if (error != E2BIG) return std::nullopt;
      output.resize(output.size() * 2);
    }
    // Flush any shift state (none for these code pages, but iconv asks for it).
    char* out = output.data() + used;
    size_t outLeft = output.size() - used;
    if (iconv(descriptor_, nullptr, nullptr, &out, &outLeft) == static_cast<size_t>(-1)) {
      return std::nullopt;
    }
    used = output.size() - outLeft;
    output.resize(used);
    return output;
  }

 private:
  iconv_t descriptor_;
};

Converter& ToUtf8() {
  thread_local Converter converter("UTF-8", "CP932");
  return converter;
}

Converter& ToCp932() {
  thread_local Converter converter("CP932", "UTF-8");
  return converter;
}

// Every byte below 0x80 stands for the same character in both code pages (the backslash and
// the tilde included), and most names are plain ASCII.
bool IsAscii(std::string_view text) {
  for (char c : text) {
    if (static_cast<unsigned char>(c) >= 0x80) return false;
  }
  return true;
}

// `text` converted by `forward`, when `backward` turns the result into `text` again; nothing
// when either conversion fails or the text does not come back the same. Plain ASCII is
// itself in both, with no conversion at all.
std::optional<std::string> ConvertBothWays(std::string_view text, Converter& forward,
                                           Converter& backward) {
  if (IsAscii(text)) return std::string(text);
  std::optional<std::string> converted = forward.Convert(text);
  if (!converted) return std::nullopt;
  std::optional<std::string> back = backward.Convert(*converted);
  if (!back || *back != text) return std::nullopt;
  return converted;
}

}  // namespace

std::optional<std::string> Utf8FromCp932(std::string_view cp932) {
  return ConvertBothWays(cp932, ToUtf8(), ToCp932());
}

std::optional<std::string> Cp932FromUtf8(std::string_view utf8) {
  return ConvertBothWays(utf8, ToCp932(), ToUtf8());
}

}  // namespace qorwin
