// Materials: reading records, inheritance, what a material sends, the built-in section.
#include <gtest/gtest.h>

#include "render/Materials_u.h"
#include "tests/support/Mdx_Fixture.h"

namespace {

using S = std::vector<std::string>;

// One material record as a file holds it.
void Put_Record(TMemoryStream& M, int32_t Src, int32_t Dest, int32_t Op, int32_t Lit,
                uint8_t Kind) {
  // A 24-byte record: four 32-bit ints, a kind byte, then 7 zero bytes. Kind 222 marks values
  // stored in device form.
  Write_Int(M, Src);
  Write_Int(M, Dest);
  Write_Int(M, Op);
  Write_Int(M, Lit);
  Write_Byte(M, Kind);
  Write_Zeros(M, 7);
}

TEST(Materials, ReadingRecords) {
  struct TCase {
    int32_t Src, Dest, Op, Lit;
    uint8_t Kind;
    int32_t Want_Src, Want_Dest, Want_Op, Want_Lit;
  } Cases[] = {
      {5, 7, 4, 1, 222, 5, 2, 4, 1},          // destination alpha normalised away
      {770, 772, 8448, 0, 0, 5, 2, 4, 0},     // older constants, converted then normalised
      {770, 771, 8449, 1, 1, 5, 6, 5, 1},     // decal -> modulate 2x
      {123, 0, 999, 1, 0, 2, 1, 4, 1},        // no match: one, modulate
      {-1, -1, -1, -1, 0, -1, -1, 4, -1},     // blends inherit; the op has no -1 in old files
      {-1, -1, -1, -1, 222, -1, -1, -1, -1},  // device values keep -1
      {8, 3, 10, 1, 222, 5, 3, 10, 1},        // source 8 -> 5
      {10, 8, 4, 1, 222, 10, 1, 4, 1},
      {7, 7, 4, 1, 222, 2, 2, 4, 1},
      {7, 8, 4, 1, 222, 5, 8, 4, 1},          // a destination 8 left by the table stays
  };
  for (const auto& C : Cases) {
    TMemoryStream M;
    Put_Record(M, C.Src, C.Dest, C.Op, C.Lit, C.Kind);
    M.Seek(0);
    TMaterial Mat;
    Mat.Load(M);
    // The whole record, padding included, is consumed in every case.
    EXPECT_EQ(M.Position(), 24);
    EXPECT_EQ(Mat.Src_Blend, C.Want_Src) << C.Src << "," << C.Dest << " kind " << +C.Kind;
    EXPECT_EQ(Mat.Dest_Blend, C.Want_Dest) << C.Src << "," << C.Dest << " kind " << +C.Kind;
    EXPECT_EQ(Mat.Color_Op, C.Want_Op) << C.Op;
    EXPECT_EQ(Mat.Lighting, C.Want_Lit);
  }
}

TEST(Materials, TruncatedRecordThrowsAndKeepsTheMaterial) {
  for (size_t Keep : {0u, 4u, 16u, 23u}) {
    TMemoryStream M;
    Put_Record(M, 2, 2, 7, 0, 222);
    M.Data.resize(Keep);
    M.Seek(0);
    TMaterial Mat;
    EXPECT_THROW(Mat.Load(M), EDataError) << Keep;
    // Even with 16 bytes kept, enough for all four ints, the material keeps its defaults of source
    // 5 and op 4. No field is taken from a short record.
    EXPECT_EQ(Mat.Src_Blend, 5);
    EXPECT_EQ(Mat.Color_Op, 4);
  }
}

TEST(Materials, SaveWritesNormalisedDeviceRecord) {
  TMaterial Mat;
  // A destination of 7 is normalised to 2 when set, as in the reading table.
  Mat.Set_Blend(10, 7);
  Mat.Color_Op = 7;
  Mat.Lighting = 0;
  TMemoryStream M;
  Mat.Save(M);
  ASSERT_EQ(M.Data.size(), 24u);
  // Save always writes the device kind byte 222 at offset 16.
  EXPECT_EQ(M.Data[16], 222);
  M.Seek(0);
  TMaterial Back;
  Back.Load(M);
  EXPECT_EQ(Back.Src_Blend, 10);
  EXPECT_EQ(Back.Dest_Blend, 2);
  EXPECT_EQ(Back.Color_Op, 7);
  EXPECT_EQ(Back.Lighting, 0);
}

TEST(Materials, Inheritance) {
  TMaterial Parent;
  Parent.Set_Blend(2, 4);
  Parent.Color_Op = 7;
  Parent.Lighting = 0;
  TMaterial Holes;  // a parent read from a file may itself hold -1
  Holes.Set_Blend(-1, 3);
  Holes.Color_Op = -1;
  Holes.Lighting = -1;
  struct TCase {
    const char* Name;
    TMaterial* Parent;
    int32_t Src, Dest, Op, Lit;
    int32_t Want_Src, Want_Dest, Want_Op;
    bool Want_Lit;
  } Cases[] = {
      {"own values", &Parent, 9, 2, 5, 1, 9, 2, 5, true},
      {"src -1 takes the whole pair", &Parent, -1, 6, 4, 1, 2, 4, 4, true},
      {"dest -1 takes the whole pair", &Parent, 10, -1, 4, 1, 2, 4, 4, true},
      {"op and lighting inherited", &Parent, 5, 6, -1, -1, 5, 6, 7, false},
      {"no parent: defaults", nullptr, -1, 2, -1, -1, 5, 6, 4, true},
      {"no parent, unlit", nullptr, 5, 6, 4, 0, 5, 6, 4, false},
      {"lighting 2 is not lit", nullptr, 5, 6, 4, 2, 5, 6, 4, false},
      // A parent holding -1 gives the default pair and operation, but its lighting is taken as
      // it stands: -1 is not 1, so unlit.
      {"parent holding -1", &Holes, -1, -1, -1, -1, 5, 6, 4, false},
      {"parent holding -1, own lighting", &Holes, -1, -1, -1, 1, 5, 6, 4, true},
  };
  // A -1 on either side of the blend pair takes the parent's whole pair. Without a parent the
  // defaults 5, 6, op 4 and lit apply. Only Lighting 1 counts as lit.
  for (const auto& C : Cases) {
    TMaterial M;
    M.Parent = C.Parent;
    M.Set_Blend(C.Src, C.Dest);
    M.Color_Op = C.Op;
    M.Lighting = C.Lit;
    int32_t Src, Dest;
    M.Resolved_Blend(Src, Dest);
    EXPECT_EQ(Src, C.Want_Src) << C.Name;
    EXPECT_EQ(Dest, C.Want_Dest) << C.Name;
    EXPECT_EQ(M.Resolved_Color_Op(), C.Want_Op) << C.Name;
    EXPECT_EQ(M.Is_Lit(), C.Want_Lit) << C.Name;
  }
}

TEST(Materials, CopyFromAndPresets) {
  TMaterial Parent, A, B;
  A.Parent = &Parent;
  A.Set_Blend(6, 7);
  A.Color_Op = 10;
  A.Lighting = 0;
  // Copy_From takes the parent, blend pair, op and lighting. The destination is already 2 because
  // Set_Blend normalised the 7.
  B.Copy_From(&A);
  EXPECT_EQ(B.Parent, &Parent);
  EXPECT_EQ(B.Dest_Blend, 2);
  EXPECT_EQ(B.Color_Op, 10);
  EXPECT_EQ(B.Lighting, 0);
  // Copying from nullptr leaves B as it was.
  B.Copy_From(nullptr);
  EXPECT_EQ(B.Color_Op, 10);
  EXPECT_EQ(Blend_Presets[0].Src, 5);
  EXPECT_STREQ(Blend_Presets[9].Name, "Blend 'Dream'");
  EXPECT_EQ(Blend_Presets[9].Src, 9);
  EXPECT_EQ(Blend_Presets[17].Dest, 2);
}

TEST(Materials, BuiltinSection) {
  struct TCase {
    int32_t N;
    int32_t Records;  // records present in the file
    bool Throws;
    // The section is a count followed by that many records. A count of 0 or less reads nothing,
    // and records fill built-ins in the order 1, 2, 5, 6, 3, 4. With N = 3 the ops 7, 8 and 9 land
    // in built-ins 1, 2 and 5.
    std::vector<int32_t> Want_Op;  // colour op of built-ins 1..6 after reading
  } Cases[] = {
      {0, 0, false, {4, 4, 4, 4, 4, 4}},
      {-5, 0, false, {4, 4, 4, 4, 4, 4}},
      {3, 3, false, {7, 8, 4, 4, 9, 4}},          // fills 1, 2, 5
      {6, 6, false, {7, 8, 11, 12, 9, 10}},       // order 1, 2, 5, 6, 3, 4
      {8, 8, false, {7, 8, 11, 12, 9, 10}},       // the extra two are skipped
      {2, 1, true, {7, 4, 4, 4, 4, 4}},           // truncated
      {1000000, 6, true, {7, 8, 11, 12, 9, 10}},  // count far beyond the file
  };
  for (const auto& C : Cases) {
    TMemoryStream M;
    Write_Int(M, C.N);
    for (int32_t i = 0; i < C.Records; ++i) Put_Record(M, 5, 6, 7 + i, 1, 222);
    // Reading this marker back proves that exactly the section was consumed, skipped extra records
    // included.
    Write_Int(M, 0x12345678);  // what follows the section
    M.Seek(0);
    TMaterialMan Man;
    if (C.Throws) {
      EXPECT_THROW(Man.Load_Builtins(M), EDataError) << C.N;
    } else {
      Man.Load_Builtins(M);
      EXPECT_EQ(Read_Int(M), 0x12345678) << C.N;
    }
    for (int K = 1; K <= 6; ++K) EXPECT_EQ(Man.Builtin(K)->Color_Op, C.Want_Op[K - 1]) << C.N;
    // Built-ins 3 and 4 end unlit and 1 lit, even after a load that threw.
    EXPECT_EQ(Man.Builtin_3.Lighting, 0) << C.N;  // unlit after every load
    EXPECT_EQ(Man.Builtin_4.Lighting, 0) << C.N;
    EXPECT_EQ(Man.Builtin_1.Lighting, 1) << C.N;
  }
}

TEST(Materials, ManagerMakesAndOwns) {
  TMaterialMan Man;
  // Only indices 1..6 name a built-in; others give nullptr.
  EXPECT_EQ(Man.Builtin(0), nullptr);
  EXPECT_EQ(Man.Builtin(7), nullptr);
  TMaterial* A = Man.New_Material();
  TMaterial* B = Man.New_Derived(&Man.Builtin_2);
  EXPECT_EQ(Man.Count(), 2);
  EXPECT_EQ(A->Parent, nullptr);
  EXPECT_EQ(B->Parent, &Man.Builtin_2);
  // There is no cap at several hundred materials, and Items keeps creation order.
  for (int i = 0; i < 600; ++i) Man.New_Material();
  EXPECT_EQ(Man.Count(), 602);
  EXPECT_EQ(Man.Items[1].get(), B);
}

class Materials_Apply : public TMdx_Fake_Test {};

TEST_F(Materials_Apply, SendsThroughTheCaches) {
  MDX->Set_Default_States();
  TMaterialMan Man;
  TMaterial* M = Man.New_Derived(&Man.Builtin_3);  // unlit parent
  M->Set_Blend(-1, 6);
  M->Color_Op = 7;
  M->Lighting = -1;
  Log->Clear();
  // After the defaults the caches hold 5, 6, op 4 and lit. M resolves its blend to Builtin_3's
  // pair, which matches the cache, so only op 7 and the parent's unlit state go out. The second
  // Apply sends nothing.
  M->Apply();
  M->Apply();
  EXPECT_EQ(Log->Calls, (S{"Set_Texture_Stage_State 0 1 7", "Set_Render_State 137 0"}));
  // M takes the parent's new pair through its -1 source, so both blend states are sent on the next
  // Apply.
  Man.Builtin_3.Set_Blend(2, 2);
  Log->Clear();
  M->Apply();
  EXPECT_EQ(Log->Calls, (S{"Set_Render_State 19 2", "Set_Render_State 20 2"}));
}

}  // namespace
