// Mesh records: Mesh_Sections, the appearance record, library mesh records and cache files.
#include <gtest/gtest.h>

#include <functional>

#include "render/Materials_u.h"
#include "render/Mesh_u.h"
#include "render/TexLib_u.h"
#include "tests/support/Mesh_Fixtures.h"

namespace {

class Mesh_Storage : public ::testing::Test {
 protected:
  // SetUp saves the global hooks before replacing any of them. TearDown restores that copy, so a
  // test that swaps in its own Load_Library_Mesh lambda does not leak it into later tests.
  void SetUp() override {
    Old = Mesh_Hooks;
    // Every mesh that asks for its material manager gets Man, whatever level pointer it passes.
    // This lets the tests build meshes with no level at all.
    Mesh_Hooks.Materials = [this](TLevel*) { return &Man; };
  }
  void TearDown() override { Mesh_Hooks = Old; }

  // A subdivided square with colours, a material, surface values and sharp corners.
  void Fill(TMesh& M) {
    std::vector<TFloatPoint> O = {{0, 0}, {100, 0}, {100, 100}, {0, 100}};
    // The outline must triangulate before Subdivide runs, and Set_Color_Count below is sized from
    // the Vertex_Count this produces. That makes colour and vertex counts equal, which the reader
    // needs to keep the colours.
    M.Set_Outline(O.data(), 4);
    ASSERT_TRUE(M.Triangulate());
    M.Subdivide(60);
    M.Set_Color_Count(M.Vertex_Count);
    // Each colour is 0x80102030 plus its vertex index (vertex 3 gets 0x80102033), so a round trip
    // that shifts or reorders colours fails the check.
    for (int i = 0; i < M.Vertex_Count; ++i) M.Colors[i] = 0x80102030u + uint32_t(i);
    // Only outline points 1 and 3 are sharp, so a reader that shifts or spreads the flags differs
    // from this pattern.
    M.Outline_Info[1].Sharp = 1;
    M.Outline_Info[3].Sharp = 1;
    M.Friction = 0.25f;
    M.Stickiness = 0.75f;
    M.Color = 0xFF112233u;
    M.Color2 = 0x44556677u;
    M.Alpha_Ref = 0.5f;
    // Material is dereferenced here, so a mesh passed to Fill must already have one.
    M.Material->Set_Blend(2, 1);
    M.Material->Lighting = 0;
    M.Source_Outline = {{1, 2}, {3, 4}, {5, 6}};
    // The count is set separately from the vector; the tag 3 check expects both the count of 3 and
    // the last point's Y of 6.
    M.Source_Outline_Count = 3;
  }

  TMesh_Hooks Old;
  TMaterialMan Man;
};

// Each tag is written on its own and read into a fresh mesh. Its check compares only the fields
// that tag carries.
TEST_F(Mesh_Storage, Every_Tag_Round_Trips) {
  TMesh A(nullptr, nullptr);
  Fill(A);
  struct TCase {
    int32_t Tag;
    std::function<void(const TMesh&)> Check;
  } Cases[] = {
      {5,
       [&](const TMesh& B) {
         ASSERT_EQ(B.Vertex_Count, A.Vertex_Count);
         for (int i = 0; i < A.Vertex_Count; ++i) EXPECT_EQ(B.Vertices[i].X, A.Vertices[i].X);
       }},
      {1,
       [&](const TMesh& B) {
         ASSERT_EQ(B.Color_Count, A.Color_Count);
         for (int i = 0; i < A.Color_Count; ++i) EXPECT_EQ(B.Colors[i], A.Colors[i]);
       }},
      {3,
       [&](const TMesh& B) {
         ASSERT_EQ(B.Source_Outline_Count, 3);
         EXPECT_EQ(B.Source_Outline[2].Y, 6);
       }},
      {4,
       [&](const TMesh& B) {
         ASSERT_EQ(B.Outline_Count, A.Outline_Count);
         EXPECT_EQ(int(B.Outline_Info.size()), A.Outline_Count);
         EXPECT_EQ(B.Outline[1].X, A.Outline[1].X);
       }},
      {6,
       [&](const TMesh& B) {
         ASSERT_EQ(B.Triangle_Count, A.Triangle_Count);
         for (int i = 0; i < A.Triangle_Count; ++i) EXPECT_EQ(B.Triangles[i].C, A.Triangles[i].C);
       }},
      {7,
       [&](const TMesh& B) {
         ASSERT_EQ(B.Edge_Count, A.Edge_Count);
         for (int i = 0; i < A.Edge_Count; ++i) EXPECT_EQ(B.Edges[i].Next, A.Edges[i].Next);
       }},
      {8,
       [&](const TMesh& B) {
         ASSERT_NE(B.Material, nullptr);
         EXPECT_EQ(B.Material->Src_Blend, 2);
         EXPECT_EQ(B.Material->Lighting, 0);
       }},
      {9,
       [&](const TMesh& B) {
         EXPECT_EQ(B.Friction, 0.25f);
         EXPECT_EQ(B.Stickiness, 0.75f);
         EXPECT_EQ(B.Color, A.Color);
         EXPECT_EQ(B.Color2, A.Color2);
         EXPECT_EQ(B.Alpha_Ref, 0.5f);
       }},
      {10,
       [&](const TMesh& B) {
         ASSERT_EQ(B.Outline_Count, A.Outline_Count);
         for (int i = 0; i < A.Outline_Count; ++i)
           EXPECT_EQ(B.Outline_Info[i].Sharp, A.Outline_Info[i].Sharp) << i;
       }},
  };
  for (auto& C : Cases) {
    SCOPED_TRACE(C.Tag);
    TRecord_Writer W;
    // Tags that refer to vertices travel with them.
    if (C.Tag == 1 || C.Tag == 6 || C.Tag == 7)
      Write_Mesh_Sections(W, A, {5, C.Tag});
    else
      Write_Mesh_Sections(W, A, {C.Tag});
    // The stream is read in normal mode (false), not cache mode, so sharp flags under tag 10 are
    // applied.
    auto S = W.Stream();
    TMesh B(nullptr, nullptr);
    B.Read_Sections(*S, false);
    // Position equal to Size shows the reader consumed exactly the bytes the writer produced, no
    // fewer and no more.
    EXPECT_EQ(S->Position(), S->Size());
    C.Check(B);
  }
}

// Each record starts with its section count, then the tag of each section followed by that
// section's data.
TEST_F(Mesh_Storage, Hand_Written_Records) {
  struct TCase {
    const char* Name;
    std::function<void(TRecord_Writer&)> Write;
    std::function<void(TMesh&)> Check;
    bool Cache_Mode = false;
  } Cases[] = {
      {"surface without 0xCA is 4 bytes shorter",
       [](TRecord_Writer& W) {
         // The byte after the two singles is 0, so no colour bytes follow. The later byte 0x11 is
         // not 0xCA, so no Alpha_Ref float follows. Alpha_Ref stays 0 and Color keeps 0xFFFFFFFF.
         W.Int(1).Int(9).Single(1).Single(2).Byte(0).Byte(0).Byte(0x11).Zeros(5);
       },
       [](TMesh& M) {
         EXPECT_EQ(M.Alpha_Ref, 0);
         EXPECT_EQ(M.Color, 0xFFFFFFFFu);
       }},
      {"surface with 0xCA and colours stored red first",
       [](TRecord_Writer& W) {
         // The four colour bytes 0x10, 0x20, 0x30, 0x40 come back as Color 0x40102030. The first
         // three stored bytes land as red, green, blue and the fourth lands in the top byte.
         W.Int(1)
             .Int(9)
             .Single(1)
             .Single(2)
             .Byte(1)
             .Bytes({0x10, 0x20, 0x30, 0x40})
             .Byte(0)
             .Byte(0xCA)
             .Single(0.25f)
             .Zeros(5);
       },
       [](TMesh& M) {
         EXPECT_EQ(M.Alpha_Ref, 0.25f);
         EXPECT_EQ(M.Color, 0x40102030u);
       }},
      {"tags 0, 2 and 11 carry no data", [](TRecord_Writer& W) { W.Int(3).Int(0).Int(2).Int(11); },
       [](TMesh& M) { EXPECT_EQ(M.Vertex_Count, 0); }},
      {"triangle indices keep their low 16 bits",
       [](TRecord_Writer& W) {
         W.Int(2).Int(5).Int(3).Vector(0, 0).Vector(1, 0).Vector(0, 1);
         // Indices 0x10000, 0x20001 and 2 read as 0, 1 and 2 once only their low 16 bits are kept,
         // so all three lie inside the three vertices.
         W.Int(6).Int(1).Int(0x10000).Int(0x20001).Int(2);
       },
       [](TMesh& M) {
         ASSERT_EQ(M.Triangle_Count, 1);
         EXPECT_EQ(M.Triangles[0].A, 0);
         EXPECT_EQ(M.Triangles[0].B, 1);
       }},
      {"colours of another count are consumed and dropped",
       [](TRecord_Writer& W) {
         W.Int(3).Int(5).Int(2).Vector(0, 0).Vector(1, 1);
         // Three colours against two vertices are dropped. The planes are still read past, which
         // is why the tag 3 section after them yields a source outline of one point.
         W.Int(1).Planes({0x11111111, 0x22222222, 0x33333333}, true, true, true, true);
         W.Int(3).Int(1).Vector(9, 9);
       },
       [](TMesh& M) {
         EXPECT_EQ(M.Color_Count, 0);
         EXPECT_EQ(M.Source_Outline_Count, 1);
       }},
      {"sharp flags are ignored in cache mode",
       [](TRecord_Writer& W) {
         W.Int(1);
         // In cache mode the sharp section is read past but applied to nothing, so no outline
         // appears.
         Write_Sharp_Section(W, {1, 0, 1});
       },
       [](TMesh& M) { EXPECT_EQ(M.Outline_Count, 0); }, true},
      {"a has-material byte of 0 leaves the mesh without one",
       [](TRecord_Writer& W) { W.Int(1).Int(8).Byte(0); },
       [](TMesh& M) { EXPECT_EQ(M.Material, nullptr); }},
  };
  for (auto& C : Cases) {
    SCOPED_TRACE(C.Name);
    TRecord_Writer W;
    C.Write(W);
    auto S = W.Stream();
    TMesh M(nullptr, nullptr);
    M.Read_Sections(*S, C.Cache_Mode);
    EXPECT_EQ(S->Position(), S->Size());
    C.Check(M);
  }
}

// This is the opposite of the mismatch case: the owner has Colors_Whole set, so three colours are
// kept on a mesh with no vertices.
TEST_F(Mesh_Storage, Colours_Of_Mesh_File_Objects_Keep_Their_Count) {
  TMultiMesh Owner(nullptr, nullptr);
  Owner.Colors_Whole = 1;
  TRecord_Writer W;
  W.Int(1).Int(1).Planes({0x11111111, 0x22222222, 0x33333333}, true, true, true, true);
  auto S = W.Stream();
  TMesh M(&Owner, nullptr);
  M.Read_Sections(*S, false);
  ASSERT_EQ(M.Color_Count, 3);
  EXPECT_EQ(M.Colors[2], 0x33333333u);
}

// Every cut of a valid record, and records with damaged counts and references, throw a data error
// and leave the mesh as it was.
TEST_F(Mesh_Storage, Damaged_Records_Change_Nothing) {
  TMesh A(nullptr, nullptr);
  Fill(A);
  TRecord_Writer Full;
  Write_Mesh_Sections(Full, A, {5, 1, 3, 4, 6, 7, 8, 9, 10});
  // Untouched describes exactly the state Fresh builds, plus zero outline, colours and friction.
  // Any partial write from a failed read shows up as a mismatch.
  auto Untouched = [](const TMesh& M) {
    EXPECT_EQ(M.Vertex_Count, 3);
    EXPECT_EQ(M.Triangle_Count, 1);
    EXPECT_EQ(M.Outline_Count, 0);
    EXPECT_EQ(M.Color_Count, 0);
    EXPECT_EQ(M.Friction, 0);
  };
  // The three vertices and one triangle give the reader existing data it could wrongly replace or
  // clear on failure.
  auto Fresh = [](TMesh& M) {
    M.Set_Vertex_Count(3);
    M.Set_Triangle_Count(1);
    M.Triangles[0] = {0, 1, 2};
  };
  // Every prefix is tried, from the empty stream up to one byte short of the full record.
  for (size_t Cut = 0; Cut < Full.Size(); ++Cut) {
    TRecord_Writer W;
    W.Raw(Full.Data.data(), Cut);
    auto S = W.Stream();
    TMesh M(nullptr, nullptr);
    Fresh(M);
    EXPECT_THROW(M.Read_Sections(*S, false), EDataError) << Cut;
    Untouched(M);
  }
  struct TCase {
    const char* Name;
    std::function<void(TRecord_Writer&)> Write;
  } Cases[] = {
      {"negative section count", [](TRecord_Writer& W) { W.Int(-1); }},
      {"section count past the end", [](TRecord_Writer& W) { W.Int(1000000).Int(0); }},
      {"negative vertex count", [](TRecord_Writer& W) { W.Int(1).Int(5).Int(-3); }},
      {"vertex count past the end",
       [](TRecord_Writer& W) { W.Int(1).Int(5).Int(0x10000000).Vector(0, 0); }},
      {"more vertices than indices reach",
       [](TRecord_Writer& W) {
         // The vertex bytes are all present (8 per vertex), so this record can only be refused by
         // the vertex limit, not by running out of data.
         W.Int(1).Int(5).Int(Max_Mesh_Vertices + 1);
         W.Zeros(size_t(Max_Mesh_Vertices + 1) * 8);
       }},
      {"triangle past the vertices",
       [](TRecord_Writer& W) { W.Int(1).Int(6).Int(1).Int(0).Int(1).Int(3); }},
      {"negative triangle index",
       [](TRecord_Writer& W) { W.Int(1).Int(6).Int(1).Int(0).Int(0xFFFF).Int(1); }},
      {"edge past the ring",
       [](TRecord_Writer& W) {
         W.Int(1);
         Write_Edges_Section(W, {{0, 0, 5, 0, 0}});
       }},
      {"edge past the vertices",
       [](TRecord_Writer& W) {
         W.Int(1);
         Write_Edges_Section(W, {{7, 0, 0, 0, 0}});
       }},
      {"negative colour count", [](TRecord_Writer& W) { W.Int(1).Int(1).Int(-5); }},
      {"colour plane past the end",
       [](TRecord_Writer& W) {
         W.Int(1).Int(1).Int(3).Bytes({1, 0, 0, 0}).Int(1000);
       }},
      {"sharp flags longer than their code",
       [](TRecord_Writer& W) {
         W.Int(1).Int(10).Int(100000).Int(2).Bytes({0x81, 1});
       }},
      {"sharp code past the end",
       [](TRecord_Writer& W) {
         W.Int(1).Int(10).Int(3).Int(50).Bytes({2, 1, 1});
       }},
      {"sharp flags short of their count",
       [](TRecord_Writer& W) {
         W.Int(1).Int(10).Int(5).Int(2).Bytes({1, 1});
       }},
  };
  for (auto& C : Cases) {
    SCOPED_TRACE(C.Name);
    TRecord_Writer W;
    C.Write(W);
    auto S = W.Stream();
    TMesh M(nullptr, nullptr);
    Fresh(M);
    EXPECT_THROW(M.Read_Sections(*S, false), EDataError);
    Untouched(M);
  }
}

// Single bytes of a valid record changed: the record is read or refused with a data error, and
// whatever is read keeps every index inside the mesh.
TEST_F(Mesh_Storage, Changed_Bytes_Are_Read_Or_Refused) {
  TMesh A(nullptr, nullptr);
  Fill(A);
  TRecord_Writer Full;
  // The record copy is rebuilt from Full for every byte position and each of the three change
  // values.
  Write_Mesh_Sections(Full, A, {5, 1, 4, 6, 7, 9, 10});
  int Refused = 0;
  for (size_t At = 0; At < Full.Size(); ++At)
    for (uint8_t V : {uint8_t(0x00), uint8_t(0x7F), uint8_t(0xFF)}) {
      TRecord_Writer W = Full;
      // With V = 0 the byte is XORed with itself and becomes zero. With 0x7F or 0xFF its bits
      // flip, so 0x05 becomes 0x7A or 0xFA.
      W.Data[At] ^= V ? V : W.Data[At];
      auto S = W.Stream();
      TMesh M(nullptr, nullptr);
      try {
        M.Read_Sections(*S, false);
      } catch (const EDataError&) {
        ++Refused;
        continue;
      }
      // Only the first corner of each triangle is checked here. The calls below then run on
      // whatever was accepted, and must complete without a result being checked.
      for (int i = 0; i < M.Triangle_Count; ++i) {
        ASSERT_GE(M.Triangles[i].A, 0);
        ASSERT_LT(M.Triangles[i].A, M.Vertex_Count);
      }
      M.Build_Light_Fragments(10);
      M.Contains_Point({50, 50});
      M.Set_Deformed_Count(M.Vertex_Count);
      M.Outline_From_Edges();
    }
  // At least one changed record must be refused, so the test cannot pass with a reader that
  // accepts everything.
  EXPECT_GT(Refused, 0);
}

TEST_F(Mesh_Storage, Appearance_Records) {
  TMultiMesh Multi(nullptr, nullptr);
  TMesh* First = Multi.Add_Mesh();
  TMesh* Extra = Multi.Add_Mesh();
  {
    SCOPED_TRACE("the end record reads nothing after the name");
    TRecord_Writer W;
    Write_Appearance(W, TAppearance_Fixture{0, 7, 12.5f, -1, ""});
    W.Bytes({1, 2, 3});
    auto S = W.Stream();
    EXPECT_FALSE(Extra->Read_Appearance(*S));
    // The three bytes written after the end record are left unread.
    EXPECT_EQ(S->Position(), S->Size() - 3);
  }
  {
    SCOPED_TRACE("a full record shares geometry and places the texture");
    TRecord_Writer W;
    TAppearance_Fixture F{0, 9, 33, 4, ""};
    F.Fixed_UVs = 1;
    F.UV[0] = 5, F.UV[3] = 2, F.UV[4] = 0.5f;
    Write_Appearance(W, F);
    auto S = W.Stream();
    EXPECT_TRUE(Extra->Read_Appearance(*S));
    EXPECT_EQ(S->Position(), S->Size());
    // Source index 0 points at the first mesh of the container, so Extra shares First's geometry.
    EXPECT_EQ(Extra->Source, First);
    EXPECT_EQ(Extra->Appearance_Value, 9);
    EXPECT_EQ(Extra->Subdivide_Length, 33);
    EXPECT_EQ(Extra->Fixed_UVs, 1);
    EXPECT_EQ(Extra->UV_Offset.X, 5);
    EXPECT_EQ(Extra->UV_Scale.Y, 2);
    EXPECT_EQ(Extra->UV_Angle, 0.5f);
  }
  {
    SCOPED_TRACE("a source index outside the container shares nothing; a cut record throws");
    TMesh Loose(nullptr, nullptr);
    TRecord_Writer W;
    Write_Appearance(W, TAppearance_Fixture{5, 0, 0, 2, "a.png"});
    auto S = W.Stream();
    EXPECT_TRUE(Loose.Read_Appearance(*S));
    // Loose has no owning container, so source index 5 matches nothing and Source stays null while
    // the read still succeeds.
    EXPECT_EQ(Loose.Source, nullptr);
    for (size_t Cut = 0; Cut < W.Size(); ++Cut) {
      TRecord_Writer P;
      P.Raw(W.Data.data(), Cut);
      auto PS = P.Stream();
      TMesh M(nullptr, nullptr);
      EXPECT_THROW(M.Read_Appearance(*PS), EDataError) << Cut;
      // Subdivide_Length stays 0 after each cut, so a failed appearance read leaves that field
      // unchanged.
      EXPECT_EQ(M.Subdivide_Length, 0);
    }
  }
}

TEST_F(Mesh_Storage, Library_Records_And_Caches) {
  TMesh A(nullptr, nullptr);
  Fill(A);
  A.Subdivide_Length = 40;
  TRecord_Writer Lib;
  // The library record holds sections 4, 10 and 9, each preceded by a section count as in the
  // other records.
  Write_Library_Mesh(Lib, A, {4, 10, 9});
  {
    auto S = Lib.Stream();
    TMesh B(nullptr, nullptr);
    B.Load_From_Library(*S, "Rocks\\Stone.vxs");
    EXPECT_EQ(S->Position(), S->Size());
    EXPECT_EQ(B.File_Name, "Rocks\\Stone.vxs");
    EXPECT_EQ(B.Subdivide_Length, 40);
    // The outline stored in a library record comes back as the mesh's Source_Outline, not as its
    // Outline.
    ASSERT_EQ(B.Source_Outline_Count, A.Outline_Count);
    EXPECT_EQ(B.Source_Outline[2].X, A.Outline[2].X);
  }
  {
    SCOPED_TRACE("a cut after the sections changes nothing");
    TRecord_Writer Cut;
    // Cutting 10 bytes from the end damages data after the sections. The load still throws and
    // assigns neither the outline nor File_Name.
    Cut.Raw(Lib.Data.data(), Lib.Size() - 10);
    auto S = Cut.Stream();
    TMesh B(nullptr, nullptr);
    EXPECT_THROW(B.Load_From_Library(*S, "x.vxs"), EDataError);
    EXPECT_EQ(B.Outline_Count, 0);
    EXPECT_EQ(B.File_Name, "");
  }
}

TEST_F(Mesh_Storage, Files_Prefer_Their_Cache) {
  TMesh A(nullptr, nullptr);
  Fill(A);
  TRecord_Writer Cache, Broken;
  Write_Mesh_Sections(Cache, A, {4, 10, 5, 6, 7});
  // Half of the valid cache record forms a cache that exists but cannot be read.
  Broken.Raw(Cache.Data.data(), Cache.Size() / 2);
  TArchive_Fixture Fx;
  Fx.Install(TArchive_Builder()
                 .Add("Objects\\Rocks\\Stone.cache", Cache)
                 .Add("Objects\\Rocks\\Broken.cache", Broken));
  int Library_Reads = 0;
  // The hook stands in for the library load and counts its calls. It supplies a 10 by 10 square,
  // which the load then triangulates into two triangles.
  Mesh_Hooks.Load_Library_Mesh = [&](const std::string&, TMesh& M) {
    ++Library_Reads;
    std::vector<TFloatPoint> O = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};
    M.Set_Outline(O.data(), 4);
    M.Subdivide_Length = 0;
    return true;
  };
  {
    SCOPED_TRACE("mixed-case extension finds the cache");
    TMesh B(nullptr, nullptr);
    // The name Rocks\Stone.Vxs finds the cache installed as Objects\Rocks\Stone.cache despite the
    // extension's letter case, and the library hook is never called.
    ASSERT_TRUE(B.Load_From_File("Rocks\\Stone.Vxs"));
    EXPECT_EQ(Library_Reads, 0);
    EXPECT_EQ(B.Vertex_Count, A.Vertex_Count);
    EXPECT_EQ(B.Triangle_Count, A.Triangle_Count);
    EXPECT_EQ(B.Edge_Count, A.Edge_Count);
  }
  // These names cover three fallbacks: no cache file, an unreadable cache, and a name whose
  // extension is not .vxs. Each falls back to the library hook.
  for (const char* Name : {"Rocks\\Other.vxs", "Rocks\\Broken.vxs", "Rocks\\Stone.obj"}) {
    SCOPED_TRACE(Name);
    TMesh B(nullptr, nullptr);
    ASSERT_TRUE(B.Load_From_File(Name));
    EXPECT_EQ(B.Triangle_Count, 2);  // triangulated from the library record
  }
  // One library read for each of the three fallback names, and none for the cached file.
  EXPECT_EQ(Library_Reads, 3);
  Mesh_Hooks.Load_Library_Mesh = [](const std::string&, TMesh&) { return false; };
  TMesh C(nullptr, nullptr);
  // When the library hook fails and there is no cache, Load_From_File returns false.
  EXPECT_FALSE(C.Load_From_File("Rocks\\Other.vxs"));
}

}  // namespace
