// The owners' records as the level file stores them, read one at a time.
#include <gtest/gtest.h>

#include <climits>
#include <cstring>

#include "core/MassFile_u.h"
#include "game/Level_u.h"
#include "render/Materials_u.h"
#include "render/Mesh_u.h"
#include "tests/support/Level_Writer.h"
#include "world/Boosts_u.h"
#include "world/Quests_u.h"
#include "world/SplineObj_u.h"

namespace {

TEST(MaterialRecords, ConversionAndBuiltins) {
  struct Case {
    TMaterial_Fixture In;
    int32_t Src, Dest, Color_Op;
  } Cases[] = {
      {{5, 7, 4, 1, 222}, 5, 2, 4},        // destination alpha replaced
      {{770, 772, 8448, 1, 0}, 5, 2, 4},   // older constants, then normalised
      {{-1, 771, 3042, 1, 0}, -1, 6, 10},  // -1 keeps inheriting
      {{7, 6, -1, 1, 222}, 5, 6, -1},
      {{999, 0, 1, 1, 0}, 2, 1, 4},        // unknown values
  };
  for (const Case& C : Cases) {
    TRecord_Writer W;
    Write_Material(W, C.In);
    TMaterial M;
    M.Load(*W.Stream());
    EXPECT_EQ(M.Src_Blend, C.Src) << C.In.Src;
    EXPECT_EQ(M.Dest_Blend, C.Dest) << C.In.Src;
    EXPECT_EQ(M.Color_Op, C.Color_Op) << C.In.Src;
  }
  // Three records fill built-ins 1, 2 and 5; 3 and 4 stay unlit whatever the file says.
  TRecord_Writer W;
  W.Int(3);
  for (int I = 0; I < 3; ++I) Write_Material(W, {2, 2, 4, 0, 222});
  TMaterialMan Man;
  Man.Builtin_3.Lighting = 1;
  Man.Load_Builtins(*W.Stream());
  EXPECT_EQ(Man.Builtin_5.Src_Blend, 2);
  EXPECT_EQ(Man.Builtin_6.Src_Blend, 5);
  EXPECT_EQ(Man.Builtin_3.Lighting, 0);
}

TEST(MeshRecords, SectionsTable) {
  TMesh_Fixture F;
  F.Points = Square_Outline(0, 0, 10);
  F.Triangles = {{0, 1, 2}, {0, 2, 65536 + 3}};  // indexes are cut to 16 bits
  F.Sharp = {0, 3, 0, 1};
  F.Colors = {1, 2, 3, 4};
  TRecord_Writer W;
  Write_Mesh_Sections(W, F);
  W.Int(77);  // after the record
  {
    TMesh M(nullptr, nullptr);
    auto S = W.Stream();
    M.Read_Sections(*S, false);
    EXPECT_EQ(S->Read_Int(), 77);
    EXPECT_EQ(M.Vertex_Count, 4);
    EXPECT_EQ(M.Triangles[1].C, 3);
    EXPECT_EQ(M.Color_Count, 4);  // the count equals the vertex count
    EXPECT_EQ(M.Outline_Info[1].Sharp, 1);
    EXPECT_EQ(M.Outline[2].X, 10);  // the sharp flags keep the outline's points
  }
  {
    // Colours written before the vertices: their count differs, they are dropped, unless the
    // mesh belongs to a level's spline object whose meshes come from a mesh file (not traced
    // from a texture).
    TRecord_Writer C;
    C.Int(2).Int(1).Planes({1, 2, 3}, true, true, true, true).Int(0);
    TLevel L;
    TSplineObj& Mesh_File = *L.Add_Spline_Object();
    TSplineObj& Traced = *L.Add_Spline_Object();
    Traced.Make_Uni_Style(-1, false);
    const struct {
      TMultiMesh* Owner;
      int32_t Colors;
    } Cases[] = {{nullptr, 0}, {&Mesh_File.Meshes, 3}, {&Mesh_File.Sidewalk, 3},
                 {&Traced.Meshes, 0}};
    for (const auto& Case : Cases) {
      TMesh M(Case.Owner, &L);
      M.Read_Sections(*C.Stream(), false);
      EXPECT_EQ(M.Color_Count, Case.Colors);
    }
  }
  {
    // In cache mode the sharp flags are passed over.
    TMesh M(nullptr, nullptr);
    M.Read_Sections(*W.Stream(), true);
    EXPECT_EQ(M.Outline_Info[1].Sharp, 0);
  }
  {
    // Damaged counts are refused.
    for (int32_t Bad : {-1, 0x10000000}) {
      TRecord_Writer D;
      D.Int(1).Int(5).Int(Bad);
      TMesh M(nullptr, nullptr);
      EXPECT_THROW(M.Read_Sections(*D.Stream(), false), EDataError) << Bad;
    }
  }
}

TEST(BoostRecords, ParameterBlocks) {
  TLevel L;
  struct Case {
    uint8_t Format;
    int32_t Size;
    uint8_t Expect_At_4, Expect_At_67;
  } Cases[] = {{1, 68, 4, 67}, {1, 80, 4, 67}, {0, 64, 0, 63}, {0, 80, 0, 63}};
  for (const Case& C : Cases) {
    TRecord_Writer W;
    TBoost_Fixture F;
    F.Kind = 2;
    Write_Boost(W, F);
    // Rewrite the block: drop the written one (format byte, size, no bytes, object count).
    W.Data.resize(W.Data.size() - 9);
    W.Byte(C.Format).Int(C.Size);
    if (C.Format == 0) W.Int(C.Size);
    for (int32_t I = 0; I < C.Size; ++I) W.Byte(static_cast<uint8_t>(I));
    W.Int(0).Int(1234);
    TBoost* B = L.Boosts->Add();
    auto S = W.Stream();
    B->Load_From_Stream(*S, {});
    EXPECT_EQ(S->Read_Int(), 1234) << C.Size;
    EXPECT_EQ(B->Params.Bytes[4], C.Expect_At_4) << C.Size;
    EXPECT_EQ(B->Params.Bytes[67], C.Expect_At_67) << C.Size;
    if (C.Format == 0) {
      EXPECT_EQ(B->Params.Bytes[0], 2);  // the kind
    }
  }
  // A stopper's hold frames of 0 read as 100; a kind out of range is clamped.
  TRecord_Writer W;
  TBoost_Fixture F;
  F.Kind = 15;
  F.Params.assign(12, 0);
  Write_Boost(W, F);
  TBoost* B = L.Boosts->Add();
  B->Load_From_Stream(*W.Stream(), {});
  int32_t Hold;
  std::memcpy(&Hold, B->Params.Bytes + 8, 4);
  EXPECT_EQ(Hold, 100);
  TRecord_Writer K;
  F.Kind = 40;
  Write_Boost(K, F);
  B->Load_From_Stream(*K.Stream(), {});
  EXPECT_EQ(B->Boost_Type, 25);
  EXPECT_STREQ(B->Type_Name.c_str(), "Trigger");
}

TEST(QuestRecords, APlaceholderNameInTheFile) {
  TLevel L;
  TRecord_Writer W;
  W.Int(2).Int(0).Zeros(32);
  TQuest_Fixture Q;
  Q.Name = "just loading now, ok? so don't ask me about new quest name";
  Write_Quest(W, Q);
  Write_Quest(W, TQuest_Fixture{});
  L.Quests->Load_From_Stream(*W.Stream());
  ASSERT_EQ(L.Quests->Count(), 2);
  EXPECT_EQ(L.Quests->Items[1]->Name, "Quest");
}

// A quest's particle system is stored one up; values below one, however far, name none.
TEST(QuestRecords, SystemIndexStoredOneUp) {
  struct {
    int32_t Stored, Index;
  } Cases[] = {{2, 1}, {1, 0}, {0, -1}, {-5, -6}, {INT32_MIN, INT32_MIN}, {INT32_MAX, INT32_MAX - 1}};
  for (auto& C : Cases) {
    TLevel L;
    TRecord_Writer W;
    W.Int(1).Int(0).Zeros(32);
    TQuest_Fixture Q;
    Q.System = C.Stored;
    Write_Quest(W, Q);
    L.Quests->Load_From_Stream(*W.Stream());
    ASSERT_EQ(L.Quests->Count(), 1) << C.Stored;
    EXPECT_EQ(L.Quests->Items[0]->System_Index, C.Index) << C.Stored;
  }
}

}  // namespace
