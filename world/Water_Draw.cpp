// Drawing a water body: its splash drops, the body mesh at its own depth key with the wave
// surface re-uploaded, and the bubbles, which the depth compare keeps inside the body.
#include <algorithm>
#include <array>
#include <cstring>

#include "render/MDX_u.h"
#include "render/Materials_u.h"
#include "render/TexLib_u.h"
#include "world/Particles_u.h"
#include "world/Water_u.h"
#include "world/World_Level.h"

namespace {

bool Overlaps(const TFloatRect& A, const TFloatRect& B) {
  return A.X1 <= B.X2 && B.X1 <= A.X2 && A.Y1 <= B.Y2 && B.Y1 <= A.Y2;
}

// The bubble picture's corners, taken once per run on first use. The picture itself is the
// current texture library's: a library made after another (as tests make them) holds its own.
bool Bubble_Corners_Taken = false;
std::array<TFloatPoint, 4> Bubble_Corners{};

TMyTexture* Bubble_Picture() {
  Set_Err_Site(438004);
  TMyTexture* T = TexLib ? TexLib->Bubble_Texture : nullptr;
  if (T && !T->Is_Loaded()) T->Load();
  return T;
}

// One vertex of the current batch format: x, y, colour and texture point; the batch buffer
// holds its fixed z and normals already.
uint8_t* Put(uint8_t* C, bool Lit, float X, float Y, uint32_t Colour, const TFloatPoint& UV) {
  Set_Err_Site(438001);
  Put_Textured_Vertex(C, Lit, X, Y, Colour, UV.X, UV.Y);
  return C;
}

}  // namespace

void TWater::Draw(int32_t& Triangles, int32_t& Particles) {
  Set_Err_Site(438002);
  if (!MDX) return;
  if (Splash_System && Splash_System->Live_List) {
    TMaterial* Keep = Splash_System->Draw_Material;
    if (Splash_Material) Splash_System->Draw_Material = Splash_Material;
    Particles += Splash_System->Render(*MDX, View_Rect);
    Splash_System->Draw_Material = Keep;
  }
  if (!Overlaps(Bounds, View_Rect)) return;

  MDX->Set_Depth(true, gfx::Cmp_Not_Equal);
  MDX->Push_Matrix();
  MDX->Translate(0, 0, Depth_Key * 0.1f + 1.5f);
  Mesh.Material = Body_Material;
  if (Mesh.Is_Visible() && !Columns.empty()) {
    const int32_t First = Columns.front().Vertex_Index, Last = Columns.back().Vertex_Index;
    if (Last > First) Mesh.Upload_Vertex_Range(First, Last - First);
  }
  if (Mesh.Texture && !Mesh.Texture->Is_Loaded()) Mesh.Texture->Load();
  Mesh.Render(Triangles, true);

  MDX->Set_Depth(true, gfx::Cmp_Equal);
  if (!Bubble_Corners_Taken && TexLib) {
    Bubble_Corners_Taken = true;
    if (const TMyTexture* T = Bubble_Picture()) Bubble_Corners = T->Corners;
  }
  Draw_Bubbles(Bubbles, Bubble_Count);
  TFloatRect Spouts_Bounds{1e30f, 1e30f, -1e30f, -1e30f};
  for (const TBubbleSpout& S : Spouts) {
    Spouts_Bounds.X1 = std::min(Spouts_Bounds.X1, S.Bounds.X1);
    Spouts_Bounds.Y1 = std::min(Spouts_Bounds.Y1, S.Bounds.Y1);
    Spouts_Bounds.X2 = std::max(Spouts_Bounds.X2, S.Bounds.X2);
    Spouts_Bounds.Y2 = std::max(Spouts_Bounds.Y2, S.Bounds.Y2);
  }
  if (!Spouts.empty() && Overlaps(Spouts_Bounds, View_Rect))
    for (const TBubbleSpout& S : Spouts)
      if (Overlaps(S.Bounds, View_Rect)) Draw_Bubbles(S.Bubbles, S.Bubble_Count);

  MDX->Pop_Matrix();
  MDX->Set_Depth(false, gfx::Cmp_Always);
}

void TWater::Draw_Bubbles(const std::vector<TBubble>& List, int32_t Count) {
  Set_Err_Site(438003);
  Count = std::min<int32_t>(Count, static_cast<int32_t>(List.size()));
  TMyTexture* Bubble_Texture = Count > 0 ? Bubble_Picture() : nullptr;
  if (!Bubble_Texture) return;
  const bool Lit = Bubble_Material && Bubble_Material->Is_Lit();
  uint8_t* C = nullptr;
  if (!MDX->Begin_Batch(Lit, true, true, C) || !C) return;
  const size_t Stride = Lit ? 36 : 24;
  const int32_t Room = static_cast<int32_t>((MDX->Batch_End - C) / static_cast<ptrdiff_t>(4 * Stride));
  const int32_t N = std::min(Count, Room);
  const auto& UV = Bubble_Corners;
  for (int32_t I = 0; I < N; ++I) {
    const TBubble& B = List[I];
    C = Put(C, Lit, B.X - B.Size, B.Y - B.Size, Bubble_Color, UV[0]);
    C = Put(C, Lit, B.X - B.Size, B.Y + B.Size, Bubble_Color, UV[3]);
    C = Put(C, Lit, B.X + B.Size, B.Y + B.Size, Bubble_Color, UV[2]);
    C = Put(C, Lit, B.X + B.Size, B.Y - B.Size, Bubble_Color, UV[1]);
  }
  MDX->Flush_Batch_Quads(N * 2, N * 4, gfx::TPrimitive::Triangle_List, Bubble_Texture,
                         Bubble_Material, 0, nullptr, Layer);
}
