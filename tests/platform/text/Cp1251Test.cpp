#include <gtest/gtest.h>

#include "platform/text/Cp1251.h"
#include "platform/text/Utf8.h"

namespace jvr::text {
namespace {

TEST(Cp1251, EveryAssignedByteRoundTripsThroughUtf8) {
  for (int b = 0; b < 256; ++b) {
    if (b == 0x98) continue;
    const std::string byte(1, static_cast<char>(b));
    EXPECT_EQ(Utf8ToCp1251(Cp1251ToUtf8(byte)), byte) << "byte " << b;
  }
}

TEST(Cp1251, MapsCyrillicAndSigns) {
  EXPECT_EQ(Cp1251ToUtf8("\xc0\xff\xa8\xb8\x88\xb9"), "АяЁё€№");
  EXPECT_EQ(Utf8ToCp1251("Ωx"), "?x");
}

// What a conversion would turn into "?": each such character once, in order.
TEST(Cp1251, NamesTheCharactersTheCodePageLacks) {
  EXPECT_EQ(CharsOutsideCp1251("Пароль-1 €№«»"), "");
  EXPECT_EQ(CharsOutsideCp1251("Grüße Ωmega Ω ü 😀"), "üßΩ😀");
  EXPECT_EQ(CharsOutsideCp1251("raw \xcf\xf0\xe8"), "");
}

TEST(Utf8, LenientReadingTakesInvalidBytesAsCp1251) {
  EXPECT_EQ(ToUtf8Lenient("ok \xcf\xf0\xe8"), "ok При");
  EXPECT_EQ(ToUtf8Lenient("уже UTF-8"), "уже UTF-8");
  EXPECT_FALSE(IsValidUtf8("\xed\xa0\x80"));  // an encoded surrogate
  EXPECT_FALSE(IsValidUtf8("\xc0\xaf"));      // an overlong form
}

}  // namespace
}  // namespace jvr::text
