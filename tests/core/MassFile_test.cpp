#include "core/MassFile_u.h"

#include <gtest/gtest.h>

#include "tests/support/Record_Writer.h"

namespace {

std::vector<uint8_t> Bytes(const std::string& S) { return {S.begin(), S.end()}; }

TEST(Archives, ReadsEntryThroughTypedStream) {
  TArchive_Fixture A;
  TRecord_Writer W;
  W.Int(-7).String("abc").Color(0x80112233).Vector(1.5f, -2.0f);
  A.Install({{"Levels\\One.map", W.Data}});
  ASSERT_TRUE(File_In_Archive(A.Path("levels\\ONE.MAP")));
  TMassFileStream S(A.Path("Levels\\One.map"), TMassFileStream::Mode_Read);
  EXPECT_EQ(S.Read_Int(), -7);
  std::string Str;
  S.Read_String(Str);
  EXPECT_EQ(Str, "abc");
  TColor C;
  S.Read_Color(C);
  EXPECT_EQ(C, 0x80112233u);
  TFloatPoint P;
  S.Read_Vector(P);
  EXPECT_EQ(P.X, 1.5f);
  EXPECT_EQ(P.Y, -2.0f);
  EXPECT_THROW(S.Read_Byte(), EDataError);
}

}  // namespace
