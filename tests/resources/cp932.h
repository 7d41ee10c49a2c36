// The CP932 bytes of a UTF-8 text, converted with iconv, so that tests can state texts the
// program holds in CP932 as readable Japanese.
#pragma once

#include <gtest/gtest.h>
#include <iconv.h>

#include <string>
#include <string_view>

namespace tarvolk_test {

inline std::string Cp932(std::string_view utf8) {
  iconv_t converter = iconv_open("CP932", "UTF-8");
  EXPECT_NE(converter, reinterpret_cast<iconv_t>(-1)) << "iconv knows no CP932";
  if (converter == reinterpret_cast<iconv_t>(-1)) return {};
  std::string input(utf8);
  std::string output(input.size() * 2 + 4, '\0');
  char* in = input.data();
  size_t inLeft = input.size();
  char* out = output.data();
  size_t outLeft = output.size();
  size_t converted = iconv(converter, &in, &inLeft, &out, &outLeft);
  iconv_close(converter);
  EXPECT_NE(converted, static_cast<size_t>(-1)) << "no CP932 form: " << utf8;
  output.resize(output.size() - outLeft);
  return output;
}

}  // namespace tarvolk_test
