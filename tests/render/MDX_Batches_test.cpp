// Batches and the ready-made primitives against the recording fake: formats, what is written,
// what is drawn.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>

#include "render/Materials_u.h"
#include "tests/support/Mdx_Fixture.h"

namespace {

using S = std::vector<std::string>;

class MDX_Batches : public TMdx_Fake_Test {
 protected:
  // The first N vertices of the format-2 buffer as (x, y, colour).
  struct TV {
    float X, Y;
    uint32_t C;
    bool operator==(const TV&) const = default;
  };
  std::vector<TV> Written(int N) {
    auto* B = dynamic_cast<gfx::TFake_Vertex_Buffer*>(MDX->Batch_Buffers[2]->Buffer.get());
    std::vector<TV> Out;
    for (int i = 0; i < N; ++i) {
      TV V;
      float Z;
      std::memcpy(&V.X, &B->Bytes[16 * i], 4);
      std::memcpy(&V.Y, &B->Bytes[16 * i + 4], 4);
      std::memcpy(&Z, &B->Bytes[16 * i + 8], 4);
      std::memcpy(&V.C, &B->Bytes[16 * i + 12], 4);
      EXPECT_EQ(Z, 0.0f);
      Out.push_back(V);
    }
    return Out;
  }
};

// The format number adds 1 for normals, 2 for colour and 4 for texture, and the stride grows from
// 12 bytes of position by 12, 4 and 8 to match, so all three give format 7 and 12 + 12 + 4 + 8 =
// 36; the FVF gains 0x10, 0x40 and 0x100 the same way.
TEST_F(MDX_Batches, FormatsStridesAndFVFs) {
  struct TCase {
    bool N, D, T;
    int Format, Stride;
    const char* FVF;
  } Cases[] = {{false, false, false, 0, 12, "Set_FVF 0x2"},
               {true, false, false, 1, 24, "Set_FVF 0x12"},
               {false, true, false, 2, 16, "Set_FVF 0x42"},
               {true, true, false, 3, 28, "Set_FVF 0x52"},
               {false, false, true, 4, 20, "Set_FVF 0x102"},
               {true, true, true, 7, 36, "Set_FVF 0x152"}};
  for (const TCase& C : Cases) {
    uint8_t* Cursor = nullptr;
    ASSERT_TRUE(MDX->Begin_Batch(C.N, C.D, C.T, Cursor));
    EXPECT_NE(Cursor, nullptr);
    EXPECT_EQ(MDX->Batch_Format, C.Format);
    EXPECT_EQ(MDX->Batch_Stride[C.Format], C.Stride);
    // Cleared after Begin_Batch so that only the flush's own calls are matched, which must include
    // exactly one FVF and one stream source.
    Log->Clear();
    MDX->Flush_Batch(1, gfx::TPrimitive::Point_List, nullptr, nullptr, 0, nullptr, 0);
    EXPECT_EQ(Log->Matching("Set_FVF"), S{C.FVF});
    EXPECT_EQ(Log->Matching("Set_Stream_Source").size(), 1u);
  }
}

// The format-3 buffer is released first, so Begin_Batch has to make it again and fill it before
// handing out the cursor.
TEST_F(MDX_Batches, LostBufferIsMadeAgainWithZAndNormals) {
  MDX->Batch_Buffers[3]->Release_Buffer();
  uint8_t* Cursor = nullptr;
  ASSERT_TRUE(MDX->Begin_Batch(true, true, false, Cursor));
  float Z, N[3];
  // Vertex 31999 is the last of the buffer's 32000, at stride 28: Z sits after X and Y at offset
  // 8, and the normal starts at offset 12; checking the last one shows the whole buffer was
  // filled, not just its start.
  std::memcpy(&Z, Cursor + 28 * 31999 + 8, 4);
  std::memcpy(N, Cursor + 28 * 31999 + 12, 12);
  EXPECT_EQ(Z, 0.0f);
  EXPECT_EQ(N[2], -1.0f);
  // A flush of zero vertices still unlocks the buffer that Begin_Batch left locked.
  MDX->Flush_Batch(0, gfx::TPrimitive::Point_List, nullptr, nullptr, 0, nullptr, 0);
}

TEST_F(MDX_Batches, FailedLockOrUnlockDrawsNothing) {
  // The cursor starts non-null so the test sees Begin_Batch clear it when the lock fails.
  uint8_t* Cursor = reinterpret_cast<uint8_t*>(1);
  Log->Fail("Lock", 1);
  EXPECT_FALSE(MDX->Begin_Batch(false, true, false, Cursor));
  EXPECT_EQ(Cursor, nullptr);
  MDX->Add_Points(std::vector<float>{1, 2}.data(), 2, 0);  // no cursor: nothing
  MDX->Flush_Batch(1, gfx::TPrimitive::Point_List, nullptr, nullptr, 0, nullptr, 0);
  // The second batch locks fine, but its unlock fails on the flush, and that flush must draw
  // nothing either.
  ASSERT_TRUE(MDX->Begin_Batch(false, true, false, Cursor));
  Log->Fail("Unlock", 1);
  MDX->Flush_Batch(1, gfx::TPrimitive::Point_List, nullptr, nullptr, 0, nullptr, 0);
  EXPECT_TRUE(Log->Matching("Draw").empty());
}

// 31990 vertices are written first, so the second call has room for only 10, which brings the
// format-2 cursor exactly to Batch_End.
TEST_F(MDX_Batches, WritersStopAtTheEndOfTheBuffer) {
  uint8_t* Cursor = nullptr;
  ASSERT_TRUE(MDX->Begin_Batch(false, true, false, Cursor));
  std::vector<TFloatPoint> Many(Batch_Vertex_Count + 10, TFloatPoint{1, 1});
  MDX->Add_Vertices(Many.data(), 31990, 1);
  MDX->Add_Vertices(Many.data(), static_cast<int32_t>(Many.size()), 2);  // clipped to 10
  EXPECT_EQ(MDX->Batch_Cursor[2], MDX->Batch_End);
  // Once the cursor is at Batch_End, a further write leaves it there rather than running past the
  // buffer.
  MDX->Add_Points(std::vector<float>{3, 4}.data(), 2, 3);
  EXPECT_EQ(MDX->Batch_Cursor[2], MDX->Batch_End);
  // A count of 32001 is one more vertex than the buffer holds, so the flush is refused.
  MDX->Flush_Batch(32001, gfx::TPrimitive::Point_List, nullptr, nullptr, 0, nullptr, 0);
  EXPECT_TRUE(Log->Matching("Draw").empty());  // more than the buffer holds
}

// Each case flushes 2 triangles with a different material, alpha and bounds, then checks the alpha
// states and whether the lights were asked for.
TEST_F(MDX_Batches, FlushSendsTextureMaterialAlphaAndLights) {
  TFake_Frame_Level* L = With_Level();
  MDX->Set_Default_States();
  TMaterial Unlit;
  Unlit.Lighting = 0;
  Unlit.Set_Blend(2, 2);
  TMaterial Lit;
  TFloatRect Bounds{1, 2, 3, 4};
  struct TCase {
    TMaterial* Material;
    float Alpha;
    const TFloatRect* Bounds;
    bool Lights;
  } Cases[] = {{nullptr, 0, &Bounds, true},
               {&Lit, 0.5f, &Bounds, true},
               {&Unlit, 0, &Bounds, false},
               {nullptr, 0, nullptr, false}};
  for (const TCase& C : Cases) {
    uint8_t* Cursor = nullptr;
    ASSERT_TRUE(MDX->Begin_Batch(false, true, true, Cursor));
    Log->Clear();
    Events.clear();
    MDX->Flush_Batch(2, gfx::TPrimitive::Triangle_List, nullptr, C.Material, C.Alpha, C.Bounds,
                     7);
    EXPECT_EQ(Log->Matching("Draw_Primitive"), S{"Draw_Primitive 4 0 2"});
    // State 15 is sent twice when an alpha is given, once to set it and once to undo it, and not
    // at all when alpha is 0.
    EXPECT_EQ(Log->Matching("Set_Render_State 15").size(), C.Alpha != 0 ? 2u : 0u);
    if (C.Alpha != 0) {
      EXPECT_EQ(Log->Calls.back(), "Set_Render_State 24 0");  // alpha test back at 0
    }
    // Lights are asked for, with the bounds and the last argument 7, only when there are bounds
    // and the material is lit or absent; the unlit case and the case without bounds record no
    // event.
    EXPECT_EQ(Events, C.Lights ? S{"A:lights 1 2 3 4 7"} : S{});
  }
  (void)L;
  EXPECT_EQ(MDX->Src_Blend_Cache, 2);  // the unlit material's pair went through the cache
  EXPECT_EQ(MDX->Lighting_Cache, 0);
}

// Quads go out through an index buffer: 4 triangles over 8 vertices, two quads, become one indexed
// draw after a single Set_Indices.
TEST_F(MDX_Batches, QuadsDrawIndexed) {
  uint8_t* Cursor = nullptr;
  ASSERT_TRUE(MDX->Begin_Batch(false, true, true, Cursor));
  Log->Clear();
  MDX->Flush_Batch_Quads(4, 8, gfx::TPrimitive::Triangle_List, nullptr, nullptr, 0, nullptr, 0);
  EXPECT_EQ(Log->Matching("Draw"), S{"Draw_Indexed_Primitive 4 0 0 8 0 4"});
  EXPECT_EQ(Log->Matching("Set_Indices").size(), 1u);
  ASSERT_TRUE(MDX->Begin_Batch(false, true, true, Cursor));
  Log->Clear();
  // With nothing to draw, the buffer is still unlocked once, but no draw call is made.
  MDX->Flush_Batch_Quads(0, 0, gfx::TPrimitive::Triangle_List, nullptr, nullptr, 0, nullptr, 0);
  EXPECT_EQ(Log->Matching("Unlock").size(), 1u);  // unlocked, nothing drawn
  EXPECT_TRUE(Log->Matching("Draw").empty());
}

// Every case starts from the default states and draws into the position-and-colour format, so the
// vertices can be read back with Written; only cases marked true leave lighting switched off.
TEST_F(MDX_Batches, Primitives) {
  const TFloatPoint Tri[4] = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};
  const uint32_t Cols[4] = {1, 2, 3, 4};
  struct TCase {
    const char* Name;
    std::function<void()> Draw;
    const char* Drawn;  // nullptr: nothing
    bool Lighting_Off;
    std::vector<TV> First;  // the first vertices written
  } Cases[] = {
      {"lines", [] { MDX->Draw_Lines({1, 2, 3, 4, 5, 6, 7, 8}, 9); }, "Draw_Primitive 2 0 2",
       true, {{1, 2, 9}, {3, 4, 9}}},
      {"lines colored", [] { MDX->Draw_Lines_Colored({1, 2, 3, 4}, {7, 8}); },
       "Draw_Primitive 2 0 1", true, {{1, 2, 7}, {3, 4, 8}}},
      {"point lines", [&] { MDX->Draw_Point_Lines_Colored({Tri[0], Tri[1]}, {5, 6}); },
       "Draw_Primitive 2 0 1", true, {{0, 0, 5}, {10, 0, 6}}},
      {"triangles", [] { MDX->Draw_Triangles({0, 0, 1, 0, 1, 1, 5}, 3); },  // odd value ignored
       "Draw_Primitive 4 0 1", true, {{0, 0, 3}, {1, 0, 3}, {1, 1, 3}}},
      {"fan", [] { MDX->Draw_Fan({0, 0, 1, 0, 1, 1, 0, 1}, 4); }, "Draw_Primitive 6 0 2", true,
       {{0, 0, 4}}},
      {"fan centre", [&] { MDX->Draw_Fan_Center(Tri, 4, 0xAA, 0xBB); }, "Draw_Primitive 6 0 2",
       true, {{0, 0, 0xAA}, {10, 0, 0xBB}, {10, 10, 0xBB}}},
      {"rect", [] { MDX->Draw_Rect(TFloatRect{1, 2, 3, 4}, 6); }, "Draw_Primitive 2 0 4", true,
       {{1, 2, 6}, {3, 2, 6}, {3, 2, 6}, {3, 4, 6}, {3, 4, 6}, {1, 4, 6}, {1, 4, 6}, {1, 2, 6}}},
      {"fill rect", [] { MDX->Fill_Rect(TFloatRect{1, 2, 3, 4}, 6); }, "Draw_Primitive 6 0 3",
       true, {{1, 2, 6}, {3, 2, 6}, {3, 4, 6}, {1, 4, 6}, {1, 2, 6}}},
      {"cross", [] { MDX->Draw_Cross(TFloatPoint{100, 100}, 5, 10); }, "Draw_Primitive 4 0 4",
       true, {{100, 100, 5}, {90, 93.5f, 5}, {93.5f, 90, 5}, {100, 100, 5}, {110, 93.5f, 5}}},
      {"circle", [] { MDX->Draw_Circle(TFloatPoint{0, 0}, 1, 2, 4); }, "Draw_Primitive 2 0 4",
       false, {{2, 0, 1}}},
      {"polyline 1", [&] { MDX->Draw_Polyline(Tri, 1, 1, true); }, nullptr, false, {}},
      {"polyline 2 closed", [&] { MDX->Draw_Polyline(Tri, 2, 1, true); },
       "Draw_Primitive 2 0 2", false, {{0, 0, 1}, {10, 0, 1}, {10, 0, 1}, {0, 0, 1}}},
      {"polyline 2 open", [&] { MDX->Draw_Polyline(Tri, 2, 1, false); }, "Draw_Primitive 2 0 1",
       false, {{0, 0, 1}, {10, 0, 1}}},
      {"polyline 4 open", [&] { MDX->Draw_Polyline(Tri, 4, 1, false); }, "Draw_Primitive 2 0 3",
       false, {{0, 0, 1}, {10, 0, 1}, {10, 0, 1}, {10, 10, 1}}},
      {"points", [&] { MDX->Draw_Points(Tri, 3, 8, 4.0f); }, "Draw_Primitive 1 0 3", true,
       {{0, 0, 8}, {10, 0, 8}, {10, 10, 8}}},
      {"points none", [&] { MDX->Draw_Points(Tri, 0, 8, 4.0f); }, nullptr, false, {}},
      {"points colored", [&] { MDX->Draw_Points_Colored(Tri, Cols, 4, 2.0f); },
       "Draw_Primitive 1 0 4", true, {{0, 0, 1}, {10, 0, 2}, {10, 10, 3}, {0, 10, 4}}},
  };
  for (const TCase& C : Cases) {
    MDX->Set_Default_States();
    Log->Clear();
    C.Draw();
    EXPECT_EQ(Log->Matching("Draw"), C.Drawn ? S{C.Drawn} : S{}) << C.Name;
    EXPECT_EQ(MDX->Lighting_Cache, C.Lighting_Off ? 0 : 1) << C.Name;
    // A case that draws nothing writes no vertices, so there is no format, texture or vertex to
    // check.
    if (!C.Drawn) continue;
    EXPECT_EQ(Log->Matching("Set_FVF"), S{"Set_FVF 0x42"}) << C.Name;
    EXPECT_EQ(Log->Matching("Set_Texture "), S{"Set_Texture 0 null"}) << C.Name;
    EXPECT_EQ(MDX->Color_Op_Cache, 1) << C.Name;
    auto Got = Written(static_cast<int>(C.First.size()));
    for (size_t i = 0; i < C.First.size(); ++i) {
      EXPECT_NEAR(Got[i].X, C.First[i].X, 1e-4) << C.Name << " " << i;
      EXPECT_NEAR(Got[i].Y, C.First[i].Y, 1e-4) << C.Name << " " << i;
      EXPECT_EQ(Got[i].C, C.First[i].C) << C.Name << " " << i;
    }
  }
}

// The point size goes to the device as the bits of the float, not as a number: 4.0f has the bit
// pattern 0x40800000, which is 1082130432.
TEST_F(MDX_Batches, PointSizeIsSentAsFloatBits) {
  const TFloatPoint P{1, 1};
  MDX->Draw_Points(&P, 1, 1, 4.0f);
  EXPECT_EQ(Log->Matching("Set_Render_State 154"), S{"Set_Render_State 154 1082130432"});
}

// Drawing before either buffer exists must fail; 338 is 0x152, the format with normals, colour and
// texture, whose stride of 36 appears at the end of the stream-source call.
TEST_F(MDX_Batches, IndexedBufferDraw) {
  TMDX_VertexBuffer V;
  TMDX_IndexBuffer I;
  EXPECT_FALSE(MDX->Draw_Indexed_Buffer(&V, &I, 338, 2, 4, 0, gfx::TPrimitive::Triangle_List));
  ASSERT_TRUE(MDX->Create_Vertex_Buffer(4, 338, &V, this));
  ASSERT_TRUE(MDX->Create_Index_Buffer(6, &I, this));
  Log->Clear();
  EXPECT_TRUE(MDX->Draw_Indexed_Buffer(&V, &I, 338, 2, 4, 3, gfx::TPrimitive::Triangle_List));
  EXPECT_EQ(Log->Matching("Set_Stream_Source")[0].substr(Log->Matching("Set_Stream_Source")[0].size() - 2), "36");
  // The arguments 2, 4 and 3 arrive as 4 vertices, a start index of 3 and 2 primitives.
  EXPECT_EQ(Log->Matching("Draw"), S{"Draw_Indexed_Primitive 4 0 0 4 3 2"});
  // When setting the indices fails, the whole draw reports failure.
  Log->Fail("Set_Indices", 1);
  EXPECT_FALSE(MDX->Draw_Indexed_Buffer(&V, &I, 338, 2, 4, 3, gfx::TPrimitive::Triangle_List));
  // The buffers were created with this test as their owner, so they are dropped through that owner
  // before the fixture tears down.
  MDX->Unregister_Buffers(this);
}

}  // namespace
