// Mesh buffers and drawing: runs of light cells on the recording device, buffers that follow a
// growing mesh, shared geometry with own colours, and pictures on the OpenGL device (a mesh read
// through its cache and without it, and every mesh after a lost device).
#include <gtest/gtest.h>

#include <cstring>

#include "platform/gfx/Gfx_GL.h"
#include "render/Mesh_u.h"
#include "tests/support/Mdx_Fixture.h"
#include "tests/support/Mesh_Fixtures.h"
#include "tools/common/Mesh_Scene.h"

namespace {

// Fixture for tests that render on the recording device. It keeps the mesh hooks so that each test
// can replace them, and it widens the view so that culling hides nothing unless a test narrows
// View_Rect.
class Mesh_Draw_Fake : public TMdx_Fake_Test {
 protected:
  // Saves the hooks before any test overrides them. The view of plus and minus 1e6 on each side
  // contains every cell, so the default draws are unculled.
  void SetUp() override {
    TMdx_Fake_Test::SetUp();
    Old = Mesh_Hooks;
    View_Rect = TFloatRect{-1e6f, -1e6f, 1e6f, 1e6f};
  }
  // Puts back the hooks and an empty view before the base teardown, so no later test inherits a
  // replaced hook or this wide view.
  void TearDown() override {
    Mesh_Hooks = Old;
    View_Rect = TFloatRect{};
    TMdx_Fake_Test::TearDown();
  }
  // Start index and triangle count of every indexed draw.
  std::vector<std::pair<int, int>> Draws() {
    std::vector<std::pair<int, int>> Out;
    for (auto& L : Log->Matching("Draw_Indexed_Primitive")) {
      int T, B, Mi, N, S, C;
      // Each logged draw carries six numbers, and only the fifth and sixth are kept. A line ending
      // in "12 4" becomes {12, 4}: indices from 12, four triangles.
      std::sscanf(L.c_str(), "Draw_Indexed_Primitive %d %d %d %d %d %d", &T, &B, &Mi, &N, &S, &C);
      Out.push_back({S, C});
    }
    return Out;
  }
  TMesh_Hooks Old;
};

// In a 400 x 100 grid of 4 x 1 with cells of 100, each cell holds two triangles, so cell c starts
// at index 6c. Same_Lights 1 lets a cell join the run before it, and 0 starts a new run. For
// example, {0, 1, 0, 1} draws cells 0 and 1 as {0, 4} and cells 2 and 3 as {12, 4}. A view of
// 250..400 keeps only cells 2 and 3, giving {12, 4}. A view of -50..50 overlaps only cell 0,
// giving {0, 2}.
TEST_F(Mesh_Draw_Fake, Cells_Merge_Into_Runs) {
  TMesh M(nullptr, nullptr);
  ASSERT_TRUE(M.Build_Grid_Rect(TFloatRect{0, 0, 400, 100}, nullptr, 4, 1));
  ASSERT_TRUE(M.Build_Light_Fragments(100));
  ASSERT_EQ(M.Cell_Count, 4);
  struct TCase {
    const char* Name;
    uint8_t Same[4];
    TFloatRect View;
    bool Cull;
    std::vector<std::pair<int, int>> Expected;
  } Cases[] = {
      {"all the same lights: one call", {0, 1, 1, 1}, {-1e6f, -1e6f, 1e6f, 1e6f}, true, {{0, 8}}},
      {"new lights at cell 2", {0, 1, 0, 1}, {-1e6f, -1e6f, 1e6f, 1e6f}, true, {{0, 4}, {12, 4}}},
      {"cell 1 out of view splits the run", {0, 1, 1, 1}, {250, 0, 400, 100}, true, {{12, 4}}},
      {"visible, invisible, visible", {0, 1, 1, 1}, {-50, 0, 50, 100}, true, {{0, 2}}},
      {"no culling: one call", {0, 1, 1, 1}, {1000, 1000, 2000, 2000}, false, {{0, 8}}},
      {"out of view entirely", {0, 1, 1, 1}, {1000, 1000, 2000, 2000}, true, {}},
  };
  for (auto& C : Cases) {
    SCOPED_TRACE(C.Name);
    for (int i = 0; i < 4; ++i) M.Light_Cells[i].Same_Lights = C.Same[i];
    View_Rect = C.View;
    Log->Clear();
    int32_t Total = 0;
    // Render reports true only when at least one draw was issued. Total must end equal to the sum
    // of the drawn triangle counts, so an empty expectation means false and 0.
    EXPECT_EQ(M.Render(Total, C.Cull), !C.Expected.empty());
    EXPECT_EQ(Draws(), C.Expected);
    int Sum = 0;
    for (auto& D : C.Expected) Sum += D.second;
    EXPECT_EQ(Total, Sum);
  }
  // A gap between two visible cells: cells 0 and 2 seen, 1 and 3 not.
  M.Light_Cells[1].Bounds = TFloatRect{5000, 5000, 5001, 5001};
  View_Rect = TFloatRect{0, 0, 290, 100};
  Log->Clear();
  int32_t Total = 0;
  M.Render(Total, true);
  EXPECT_EQ(Draws(), (std::vector<std::pair<int, int>>{{0, 2}, {12, 2}}));
}

// Here lights are on and Bind_Lights records each count it is given. Cell 1 has Same_Lights 0, so
// the lights are bound twice: 3 for cell 0, then 5 for cell 1. The 2 x 1 grid has 3 x 2 = 6 points
// in the vertex buffer.
TEST_F(Mesh_Draw_Fake, Lights_Alpha_Test_And_Uploads) {
  TMaterialMan Man;
  Mesh_Hooks.Materials = [&](TLevel*) { return &Man; };
  std::vector<int32_t> Bound;
  Mesh_Hooks.Lights_On = [](TLevel*) { return true; };
  Mesh_Hooks.Bind_Lights = [&](TLevel*, TLight* const*, int32_t N) { Bound.push_back(N); };
  TMesh M(nullptr, nullptr);
  ASSERT_TRUE(M.Build_Grid_Rect(TFloatRect{0, 0, 200, 100}, nullptr, 2, 1));
  ASSERT_TRUE(M.Build_Light_Fragments(100));
  M.Light_Cells[0].Light_Count = 3;
  M.Light_Cells[1].Light_Count = 5;
  M.Light_Cells[1].Same_Lights = 0;
  M.Alpha_Ref = 0.5f;
  int32_t Total = 0;
  ASSERT_TRUE(M.Render(Total, true));
  EXPECT_EQ(Bound, (std::vector<int32_t>{3, 5}));
  // The alpha reference is set for the mesh and put back to 0 after it.
  auto Refs =
      Log->Matching("Set_Render_State " +
                    std::to_string(static_cast<uint32_t>(gfx::TRender_State::Alpha_Ref)) + " ");
  ASSERT_EQ(Refs.size(), 2u);
  EXPECT_EQ(Refs[0].substr(Refs[0].rfind(' ') + 1), "127");
  EXPECT_EQ(Refs[1].substr(Refs[1].rfind(' ') + 1), "0");
  EXPECT_EQ(M.Vertex_Buffer->Buffer->Length(), 6u * sizeof(TMesh_Vertex));
  // A second draw of an unchanged mesh locks nothing.
  Log->Clear();
  M.Render(Total, true);
  EXPECT_TRUE(Log->Matching("Lock ").empty());
  EXPECT_EQ(Log->Matching("Draw_Indexed_Primitive").size(), 2u);
}

// When the grid grows from 1 x 1 (4 points) to 3 x 3, the next render grows the buffers. There are
// 16 points and 18 triangles, and 18 x 6 bytes is 3 indices of two bytes for each triangle. With
// no culling, the last draw covers all 18 triangles from index 0.
TEST_F(Mesh_Draw_Fake, Buffers_Follow_A_Growing_Mesh_And_Sharers_Keep_Their_Colours) {
  TMesh A(nullptr, nullptr);
  ASSERT_TRUE(A.Build_Grid_Rect(TFloatRect{0, 0, 100, 100}, nullptr, 1, 1));
  int32_t Total = 0;
  A.Render(Total, false);
  ASSERT_EQ(A.Vertex_Buffer->Buffer->Length(), 4u * sizeof(TMesh_Vertex));
  ASSERT_TRUE(A.Build_Grid_Rect(TFloatRect{0, 0, 100, 100}, nullptr, 3, 3));
  A.Render(Total, false);
  EXPECT_EQ(A.Vertex_Buffer->Buffer->Length(), 16u * sizeof(TMesh_Vertex));
  EXPECT_EQ(A.Index_Buffer->Buffer->Length(), 18u * 6);
  EXPECT_EQ(Draws().back(), (std::pair<int, int>{0, 18}));

  TMesh B(nullptr, nullptr);
  B.Set_Source(&A);
  // With two colours for 16 shared points, vertex 1 takes Colors[1] and vertex 5 falls back to
  // Color. Positions come from A, and NZ is -1.
  B.Set_Color_Count(2);  // fewer colours than the shared points: the rest take Color
  B.Colors[0] = 0x11223344;
  B.Colors[1] = 0x55667788;
  B.Color = 0xFFABCDEF;
  ASSERT_TRUE(B.Build_Light_Fragments(1000));
  B.Render(Total, false);
  void* Data = nullptr;
  ASSERT_TRUE(B.Vertex_Buffer->Buffer->Lock(0, 0, &Data, 0));
  std::vector<TMesh_Vertex> V(16);
  std::memcpy(V.data(), Data, 16 * sizeof(TMesh_Vertex));
  B.Vertex_Buffer->Buffer->Unlock();
  EXPECT_EQ(V[5].X, A.Vertices[5].X);
  EXPECT_EQ(V[5].Y, A.Vertices[5].Y);
  EXPECT_EQ(V[5].NZ, -1);
  EXPECT_EQ(V[1].Color, 0x55667788u);
  EXPECT_EQ(V[5].Color, 0xFFABCDEFu);
}

// --- Pictures on the OpenGL device -------------------------------------------------------------

size_t Differing_Pixels(const TRgba_Image& A, const TRgba_Image& B) {
  size_t N = 0;
  for (size_t i = 0; i < A.Pixels.size(); i += 4)
    if (std::memcmp(&A.Pixels[i], &B.Pixels[i], 3) != 0) ++N;
  return N;
}

// A pixel counts as lit when any of its first three bytes is non-zero. The OR binds tighter than
// ?:, so each pixel adds 0 or 1.
size_t Lit_Pixels(const TRgba_Image& A) {
  size_t N = 0;
  for (size_t i = 0; i < A.Pixels.size(); i += 4)
    N += A.Pixels[i] | A.Pixels[i + 1] | A.Pixels[i + 2] ? 1 : 0;
  return N;
}

// Builds the cache from a triangulated mesh subdivided at 15 and stores it in the archive as
// Comb.cache. Comb.vxs is loaded with that cache present. Comb2.vxs goes through the hooked
// library loader, which gives the same outline and Subdivide_Length 15, so both paths should end
// with the same mesh.
TEST(Mesh_Draw_GL, Cache_And_Library_Give_The_Same_Picture_And_Survive_A_Lost_Device) {
  TMesh_Scene Scene(160, 120);
  std::vector<TFloatPoint> Outline = Comb_Outline(4);
  // The cache holds the mesh the library path builds: triangulated and subdivided.
  TMesh Built(nullptr, nullptr);
  Built.Set_Outline(Outline.data(), int(Outline.size()));
  ASSERT_TRUE(Built.Triangulate());
  Built.Subdivide(15);
  TRecord_Writer Cache;
  Write_Mesh_Sections(Cache, Built, {4, 10, 5, 6, 7});
  TArchive_Fixture Fx;
  Fx.Install(TArchive_Builder().Add("Objects\\Comb.cache", Cache));
  auto Old_Load = Mesh_Hooks.Load_Library_Mesh;
  Mesh_Hooks.Load_Library_Mesh = [&](const std::string&, TMesh& M) {
    M.Set_Outline(Outline.data(), int(Outline.size()));
    M.Subdivide_Length = 15;
    return true;
  };
  TMesh Cached(nullptr, nullptr), Plain(nullptr, nullptr);
  ASSERT_TRUE(Cached.Load_From_File("Comb.vxs"));
  ASSERT_TRUE(Plain.Load_From_File("Comb2.vxs"));
  // The hook is put back once both loads are done, because the lambda refers to the local Outline.
  Mesh_Hooks.Load_Library_Mesh = Old_Load;
  for (TMesh* M : {&Cached, &Plain}) {
    M->Set_Color(0xFF40C080u);
    M->Set_Deformed_Count(M->Vertex_Count);
    std::copy(M->Vertices, M->Vertices + M->Vertex_Count, M->Deformed);
    ASSERT_TRUE(M->Build_Light_Fragments(30));
    M->Update_Bounds();
  }
  ASSERT_GT(Cached.Cell_Count, 1);
  TFloatRect View = Scene.Fit_View(Cached.Bounds, 5);
  TRgba_Image A = Scene.Draw({&Cached}, View, true, false);
  TRgba_Image B = Scene.Draw({&Plain}, View, true, false);
  EXPECT_GT(Lit_Pixels(A), 2000u);
  EXPECT_EQ(Differing_Pixels(A, B), 0u);
  // The teeth are apart: a pixel between two teeth stays dark, one on a tooth is lit.
  auto Pixel = [&](const TRgba_Image& I, float X, float Y) {
    int PX = int((X - View.X1) / (View.X2 - View.X1) * I.Width),
        PY = int((Y - View.Y1) / (View.Y2 - View.Y1) * I.Height);
    return I.At(PX, PY);
  };
  EXPECT_EQ(Pixel(A, 16, 40)[1], 0);
  EXPECT_EQ(Pixel(A, 6, 40)[1], 0xC0);

  // A second mesh sharing the first's points with its own colour.
  TMesh Sharer(nullptr, nullptr);
  Sharer.Set_Source(&Cached);
  Sharer.Set_Color(0xFFC04040u);
  ASSERT_TRUE(Sharer.Build_Light_Fragments(1000));
  TRgba_Image Both = Scene.Draw({&Cached, &Plain, &Sharer}, View, true, true);

  // After one lost device and a present, every registered mesh must have its vertex and index
  // buffers again before the next draw. The picture must then match the one drawn before, with the
  // sharer's C0 in byte 0 at the tooth point.
  gfx::Lose_Device_Once();
  MDX->Present_Frame();
  // The registry refilled every mesh before anything drew again.
  for (TMesh* M : {&Cached, &Plain, &Sharer}) {
    EXPECT_NE(M->Vertex_Buffer->Buffer, nullptr);
    EXPECT_NE(M->Index_Buffer->Buffer, nullptr);
  }
  TRgba_Image After = Scene.Draw({&Cached, &Plain, &Sharer}, View, true, true);
  EXPECT_EQ(Differing_Pixels(Both, After), 0u);
  EXPECT_EQ(Pixel(After, 6, 40)[0], 0xC0);
}

}  // namespace
