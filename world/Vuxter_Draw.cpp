// Drawing a figure: its skin mesh (with the morph cross-fade and the player's rotation trail),
// the glue threads to the surfaces it sticks to, its face, and the skin texture it shows.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "core/My_Geometry.h"
#include "render/Layers_u.h"
#include "render/MDX_u.h"
#include "render/Materials_u.h"
#include "render/Mesh_u.h"
#include "render/TexLib_u.h"
#include "world/Vuxter_Voices.h"
#include "world/Vuxter_u.h"
#include "world/World_Level.h"

namespace {

// The figure as its skin mesh reads it.
class TSkin_Source : public TMesh_Skin_Figure {
 public:
  // Holds a reference to the figure, so the source must not outlive it; Update_Skin creates it
  // once and keeps it in Skin_Source.
  explicit TSkin_Source(const TVuxter& F) : F(F) { Set_Err_Site(430001); }
  TMyTexture* Skin_Texture() const override { return F.Current_Texture(); }
  const TMaterial* Type_Material() const override { return &F.Figure->Material; }
  int32_t Point_Count() const override { return F.Point_Count; }
  TFloatPoint Point(int32_t I) const override { return {F.Points[I].X, F.Points[I].Y}; }
  // Indices beyond the type's stored rest points read as the origin, so a figure with more live
  // points than its type still gets a value for every index.
  TFloatPoint Rest_Point(int32_t I) const override {
    return I < static_cast<int32_t>(F.Figure->Points.size())
               ? TFloatPoint{F.Figure->Points[I].X, F.Figure->Points[I].Y}
               : TFloatPoint{0, 0};
  }
  TFloatPoint Centre() const override { return F.Centre; }
  float Angle() const override { return F.Body_Angle; }
  TColor Skin_Color() const override { return F.Color; }
  // Copies the figure's texture coordinates into UVs: one per point, with the centre in the last
  // slot. Any slot past what Skin_Texture_Coords produced is zeroed, so Count may exceed that
  // size.
  void Fill_UVs(TFloatPoint* UVs, int32_t Count) const override {
    Set_Err_Site(430002);
    std::vector<TFloatPoint> C;
    F.Skin_Texture_Coords(C);
    for (int32_t I = 0; I < Count; ++I) UVs[I] = I < static_cast<int32_t>(C.size()) ? C[I] : TFloatPoint{};
  }
  // The list is rebuilt into the mutable member on every call, so the returned reference stays
  // valid until the next call. Each triangle of the type is copied corner by corner.
  const std::vector<TMesh_Triangle>& Type_Triangles() const override {
    Set_Err_Site(430003);
    Triangles.clear();
    for (const auto& T : F.Figure->Triangles) Triangles.push_back({T.A, T.B, T.C});
    return Triangles;
  }

 private:
  const TVuxter& F;
  mutable std::vector<TMesh_Triangle> Triangles;
};

// Keeps the colour's low 24 bits and puts A, clamped to 0..255, in the top byte; e.g. A = 300
// gives alpha 255, and A = -5 gives 0.
TColor With_Alpha(TColor C, int32_t A) {
  return (C & 0x00FFFFFFu) | (static_cast<uint32_t>(std::clamp(A, 0, 255)) << 24);
}
// Reads the top byte as the alpha, 0..255.
int32_t Alpha_Of(TColor C) { return static_cast<int32_t>(C >> 24); }

// Skin textures while a boost is held, by figure number: Acid Coat, then Diver.
const char* Skin_Name(int32_t Number) {
  Set_Err_Site(430004);
  // Numbers 50 and 51 share the names of 2 and 4. Any number without a case gives null, which
  // Current_Texture treats as having no skin.
  switch (Number) {
    case 1: return "VuxStar";
    case 2: case 50: return "AirStar";
    case 3: return "WaterStar";
    case 4: case 51: return "VuxBall";
    case 5: return "AirBall";
    case 6: return "WaterBall";
    case 7: return "VuxCube";
    case 8: return "AirCube";
    case 9: return "WaterCube";
    default: return nullptr;
  }
}

// Loads the texture on first use; a null pointer is returned as it came.
TMyTexture* Loaded(TMyTexture* T) {
  Set_Err_Site(430005);
  if (T && !T->Is_Loaded()) T->Load();
  return T;
}

// One batch vertex of format 6: x, y, z, colour, u, v.
void Put_Vertex(uint8_t*& Cursor, float X, float Y, TColor C, float U, float V) {
  Set_Err_Site(430006);
  // Bytes 8..11 (z) are skipped and keep whatever the batch buffer held. Each vertex takes 24
  // bytes, which is why callers measure free room in multiples of 24.
  std::memcpy(Cursor, &X, 4);
  std::memcpy(Cursor + 4, &Y, 4);
  std::memcpy(Cursor + 12, &C, 4);
  std::memcpy(Cursor + 16, &U, 4);
  std::memcpy(Cursor + 20, &V, 4);
  Cursor += 24;
}

}  // namespace

TMyTexture* TVuxter::Current_Texture() const {
  Set_Err_Site(430007);
  TMyTexture* T = nullptr;
  // While boost kind 9 or 8 is held, the player wears a boost skin found by exact name; kind 9
  // wins when both are held. With no skin name for the figure, or no texture library, the result
  // is null and the rewrites below are skipped.
  if (Is_Player && (Boosts->Holds_Kind(9) || Boosts->Holds_Kind(8))) {
    const char* N = Skin_Name(Figure_Number);
    if (!N || !TexLib) return nullptr;
    const std::string Kind = Boosts->Holds_Kind(9) ? "Coat " : "Diver ";
    T = TexLib->Find_Exact(std::string("Vuxters\\") + Kind + N + ".png");
  } else {
    // Otherwise the figure's own texture is used, replaced by the face animation's current frame
    // while that animation plays.
    T = Texture;
    if (Face && Face->Playing())
      if (TMyTexture* Frame = Face->Current_Frame()) T = Frame;
  }
  if (!T || !TexLib) return T;
  // The bean figures wear one set of frames, with the figure's own digit.
  const std::string& Name = T->Upper_File_Name;
  // For figures 25 and 26, the character seven places from the end of the file name becomes '3' or
  // '2'. The directory part of the full name is kept, and the texture is swapped only if Probe
  // finds the new name.
  if (Name.size() > 17 && Name.rfind("SKRITEK_FAZOLE", 0) == 0 &&
      (Figure_Number == 25 || Figure_Number == 26)) {
    // Takes the tail of the full name with the length of the upper-case file name, so the file
    // part keeps its original case.
    std::string File = T->Name.substr(T->Name.size() - Name.size());
    File[File.size() - 7] = Figure_Number == 25 ? '3' : '2';
    if (TMyTexture* S = TexLib->Probe(T->Name.substr(0, T->Name.size() - Name.size()) + File))
      T = S;
  }
  // Other figures wear the ball figure's frames under their own prefix.
  if (T->Upper_File_Name.size() > 6 && T->Upper_File_Name.rfind("VUXBALL", 0) == 0 &&
      Figure_Number != 4 && Figure_Number != 51) {
    if (const char* N = Skin_Name(Figure_Number)) {
      const std::string& Full = T->Name;
      std::string File = Full.substr(Full.size() - T->Upper_File_Name.size());
      if (TMyTexture* S = TexLib->Probe(std::string("Vuxters\\VuxAnims\\") + N + File.substr(7)))
        T = S;
    }
  }
  return T;
}

void TVuxter::Skin_Texture_Coords(std::vector<TFloatPoint>& Coords) const {
  Set_Err_Site(430008);
  // Point_Count + 1 slots: one UV per point, then a centre slot.
  Coords.assign(static_cast<size_t>(Point_Count) + 1, TFloatPoint{});
  for (int32_t I = 0; I < Point_Count; ++I) Coords[I] = {Points[I].U, Points[I].V};
  TMyTexture* T = Current_Texture();
  // The stored Tex_Centre is valid only for the figure's own texture. For a boost skin or face
  // frame the centre is the centroid of the point UVs, and it stays at zero if Points_Centroid
  // fails.
  if (T == Texture) {
    Coords[Point_Count] = Tex_Centre;
    return;
  }
  float X = 0, Y = 0;
  if (Points_Centroid(Coords.data(), Point_Count, X, Y)) Coords[Point_Count] = {X, Y};
}

void TVuxter::Mouth_Point(TFloatPoint& P) const {
  Set_Err_Site(430009);
  // The mouth sits 45% of the way from the centre to point 12; e.g. centre (0,0) and point 12 at
  // (20,10) give (9, 4.5). Figures with fewer than 13 points use the centre.
  if (Point_Count >= 13) {
    const long double F = 0.45L;
    P.X = static_cast<float>(Centre.X + (Points[12].X - static_cast<long double>(Centre.X)) * F);
    P.Y = static_cast<float>(Centre.Y + (Points[12].Y - static_cast<long double>(Centre.Y)) * F);
  } else {
    P = Centre;
  }
}

void TVuxter::Update_Skin() {
  Set_Err_Site(430010);
  // The multi-mesh, its source and a first mesh are created on demand; only mesh 0 is ever used.
  if (!Skin) Skin = std::make_unique<TMultiMesh>(this, Level_Of(Level));
  if (!Skin_Source) Skin_Source = std::make_unique<TSkin_Source>(*this);
  if (Skin->Is_Empty()) Skin->Add_Mesh();
  TMesh& M = *Skin->Meshes[0];
  // Skin_Mode shapes the mesh from the type's rest shape; otherwise it follows the live point
  // positions. Bounds and lights are refreshed after either.
  if (Skin_Mode)
    M.Skin_To_Rest_Shape(Skin_Source.get());
  else
    M.Skin_To_Figure(Skin_Source.get());
  Skin->Update_Bounds();
  Skin->Pick_Lights(0);
}

void TVuxter::Draw_Skin(TMyTexture* Tex, TColor Colour) {
  Set_Err_Site(430011);
  if (!Skin || Skin->Is_Empty()) return;
  TMesh& M = *Skin->Meshes[0];
  TMyTexture* Own = Current_Texture();
  const bool Given = Tex != nullptr;
  M.Set_Texture(Loaded(Given ? Tex : Own));
  M.Set_Color(Colour);
  Skin->Render(Triangles_Drawn);
  // During a morph the morph texture is drawn over the first pass. The figure's own texture then
  // goes on top at (1 - Morph_Ticks/Morph_Total) of the colour's alpha; e.g. 30 of 60 ticks left
  // at alpha 255 gives 127. Morph_Total is floored at 1, so a zero total does not divide by zero.
  if (Morph_Ticks > 0 && Morph_Texture && !Given) {
    M.Replace_Texture(Loaded(Morph_Texture));
    Skin->Render(Triangles_Drawn);
    const long double A = std::min<long double>(
        255, std::max<long double>(0, (1 - static_cast<long double>(Morph_Ticks) / std::max(1, Morph_Total)) *
                                          Alpha_Of(Colour)));
    M.Replace_Texture(Own);
    M.Set_Color(With_Alpha(Colour, static_cast<int32_t>(A)));
    Skin->Render(Triangles_Drawn);
  } else if (Given && Morph_Ticks <= 0) {
    M.Replace_Texture(Tex);
    Skin->Render(Triangles_Drawn);
  }
}

void TVuxter::Draw() {
  Set_Err_Site(430012);
  if (!Visible) return;
  Triangles_Drawn = 0;
  long double F = 1;
  // F fades the skin during an exit by Exit_Ticks/Exit_Total; e.g. 65 of 130 halves the alpha. A
  // teleport overrides it with Teleport_Alpha/255, and the result is clamped to 0..1.
  if (Exit_Ticks >= 1 && Exit_Total >= 1) F = static_cast<long double>(Exit_Ticks) / Exit_Total;
  if (Teleporting) F = Teleport_Alpha / 255.0L;
  F = std::clamp<long double>(F, 0, 1);
  if (Skin && !Skin->Is_Empty() && Current_Texture()) {
    TMesh& M = *Skin->Meshes[0];
    // The type's material is copied into the mesh's own material before each draw.
    if (M.Material) M.Material->Copy_From(&Figure->Material);
    Draw_Skin(nullptr, With_Alpha(Color, static_cast<int32_t>(Alpha_Of(Color) * F)));
    if (Is_Player && MDX) {
      // Rotation trail: N = |Angle_Delta·40| - 3 ghost copies, each turned a further 0.125 against
      // the sign of Angle_Delta; e.g. Angle_Delta 0.2 gives 5 copies, while below 0.1 none are
      // drawn. Copy L uses 30% of the colour's alpha, scaled by 1 - L/(N+1); e.g. N = 5, L = 1 and
      // alpha 255 give 63.
      const int32_t N = static_cast<int32_t>(std::fabs(Angle_Delta * 40.0L)) - 3;
      const float G = Angle_Delta < 0 ? -0.125f : 0.125f;
      for (int32_t L = 1; L <= N; ++L) {
        // Each copy gets its own pushed matrix, so the rotations do not pile up from one copy to
        // the next.
        MDX->Push_Matrix();
        MDX->Translate(-Centre.X, -Centre.Y, 0);
        MDX->Rotate(-(L * G));
        MDX->Translate(Centre.X, Centre.Y, 0);
        const long double A =
            std::min<long double>(255, Alpha_Of(Color) * (1 - static_cast<long double>(L) / (N + 1)) * 0.3L);
        Draw_Skin(nullptr, With_Alpha(Color, static_cast<int32_t>(F * std::max<long double>(0, A))));
        MDX->Pop_Matrix();
      }
    }
  }
  // The skin is rebuilt after drawing, so each draw shows the mesh built on the previous call. On
  // the very first call nothing is drawn because Skin is still null.
  Update_Skin();
  Draw_Glue_Threads();
}

void TVuxter::Draw_Glue_Threads() {
  Set_Err_Site(430013);
  if (!Visible || Point_Count <= 0 || !MDX) return;
  TMaterialMan* Materials = Level ? Level->Get_Materials() : nullptr;
  uint8_t* Cursor = nullptr;
  if (!MDX->Begin_Batch(false, true, true, Cursor)) return;
  // U runs 0..5 along the outline, 5/Point_Count per point; V is 0 at the figure and 1 at the
  // anchor.
  const float Step = 5.0f / Point_Count;
  int32_t Tris = 0;
  for (int32_t I = 0; I < Point_Count; ++I) {
    // Stops once less room is left than six vertices, the most one point can add.
    if (MDX->Batch_End - Cursor < 6 * 24) break;
    const TVuxterVertex& Pi = Points[I];
    const int32_t PI_ = (I + Point_Count - 1) % Point_Count;
    const TVuxterVertex& Pp = Points[PI_];
    const TVuxterVertex& Ps = Points[(I + 1) % Point_Count];
    const TColor W = Color_White;
    const float UI = I * Step, UP = PI_ * Step;
    // A stuck point with a stuck predecessor gets a quad of two triangles joining both points to
    // their anchors. A stuck point followed by an unstuck one gets a single triangle spreading to
    // either side of its own anchor.
    if (Pi.Stuck && Pp.Stuck) {
      Put_Vertex(Cursor, Pi.X, Pi.Y, W, UI, 0);
      Put_Vertex(Cursor, Pp.X, Pp.Y, W, UP, 0);
      Put_Vertex(Cursor, Pi.Anchor_X, Pi.Anchor_Y, W, UI, 1);
      Put_Vertex(Cursor, Pp.X, Pp.Y, W, UP, 0);
      Put_Vertex(Cursor, Pi.Anchor_X, Pi.Anchor_Y, W, UI, 1);
      Put_Vertex(Cursor, Pp.Anchor_X, Pp.Anchor_Y, W, UP, 1);
      Tris += 2;
    } else if (Pi.Stuck && !Ps.Stuck) {
      Put_Vertex(Cursor, Pi.X, Pi.Y, W, UI, 0);
      Put_Vertex(Cursor, Pi.Anchor_X + Pi.Anchor_Side_X, Pi.Anchor_Y + Pi.Anchor_Side_Y, W, UI, 1);
      Put_Vertex(Cursor, Pi.Anchor_X - Pi.Anchor_Side_X, Pi.Anchor_Y - Pi.Anchor_Side_Y, W, UI, 1);
      Tris += 1;
    }
  }
  // The batch begun above is flushed even when no triangles were written.
  MDX->Flush_Batch(Tris, gfx::TPrimitive::Triangle_List, TexLib ? TexLib->Glue_Texture : nullptr,
                   Materials ? &Materials->Builtin_1 : nullptr, 0, nullptr, 0);
  Triangles_Drawn += Tris;
}

void TVuxter::Draw_Face() {
  Set_Err_Site(430014);
  const TVuxFigure& S = *Figure;
  // Draws a triangle fan from the centre to every point and back to point 0, which needs
  // Point_Count + 2 vertices.
  if (!S.Face_On || !S.Face_Texture || !Visible || Point_Count <= 0 || !MDX) return;
  long double F = Teleporting ? Teleport_Alpha / 255.0L : 1;
  F = std::clamp<long double>(F, 0, 1);
  const TColor C = With_Alpha(S.Face_Color, static_cast<int32_t>(Alpha_Of(S.Face_Color) * F));
  TMyTexture* T = Loaded(S.Face_Texture);
  uint8_t* Cursor = nullptr;
  if (!MDX->Begin_Batch(false, true, true, Cursor)) return;
  // If the whole fan does not fit, the batch is closed with zero triangles and no face is drawn.
  if (MDX->Batch_End - Cursor < (Point_Count + 2) * 24) {
    MDX->Flush_Batch(0, gfx::TPrimitive::Triangle_Fan, T, nullptr, 0, nullptr, 0);
    return;
  }
  Put_Vertex(Cursor, Centre.X, Centre.Y, C, T->Centre_U, T->Centre_V);
  for (int32_t K = 0; K <= Point_Count; ++K) {
    const TVuxterVertex& P = Points[K % Point_Count];
    TFloatPoint D{P.X - Centre.X, P.Y - Centre.Y};
    Normalize_Vec(D);
    // Each rim UV places the unit direction from the centre on a circle of radius 0.49 around the
    // middle of the texture's UV rectangle, so the face image keeps its shape whatever the outline
    // looks like.
    const float U = T->U0 + T->UV_Width * (0.5f + 0.49f * D.X);
    const float V = T->V0 + T->UV_Height * (0.5f + 0.49f * D.Y);
    Put_Vertex(Cursor, P.X, P.Y, C, U, V);
  }
  TMaterial Face_Material = S.Face_Material;
  MDX->Flush_Batch(Point_Count, gfx::TPrimitive::Triangle_Fan, T, &Face_Material, 0, nullptr, 0);
  Triangles_Drawn += Point_Count;
}

void TVuxtersMan::Draw_All() {
  Set_Err_Site(430015);
  for (auto& F : Items) {
    F->Draw();
    // Draw resets the figure's triangle count, so each reported count covers only this frame.
    if (Level) Level->Count_Figure_Triangles(F->Triangles_Drawn);
  }
}

bool TVuxtersMan::Draw_Faces(int32_t Layer_Key) {
  Set_Err_Site(430016);
  bool Any = false;
  for (auto& F : Items) {
    const TVuxFigure& S = *F->Figure;
    if (!S.Face_On || !S.Face_Texture || S.Face_Layer != Layer_Key) continue;
    // The view is set from layer 0 only once, before the first face drawn; the return value tells
    // whether any face used Layer_Key.
    if (!Any && Level && Level->Get_Layers() && MDX)
      if (const TLayer* L = Level->Get_Layers()->Get_Layer(0))
        MDX->Set_View(true, L->Layer_View.X1, L->Layer_View.Y1, L->Layer_View.X2, L->Layer_View.Y2);
    Any = true;
    F->Draw_Face();
  }
  return Any;
}
