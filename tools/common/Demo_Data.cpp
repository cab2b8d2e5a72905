/*
 * Builds every entry of the demo data archive from readable text sources, as a map from archive
 * name to bytes. Build_Demo_Data runs the builders in a fixed order: textures, sounds, figures,
 * animations, languages, then each level file through Parse_Demo_Level, then replays. The order
 * matters because later builders look up earlier entries in the shared map: figures and animation
 * frames need their textures, animation sounds need their samples, levels need every file listed
 * in their Needs, and replays need their level. Add refuses any name that is made twice, and the
 * returned entries come out sorted by name.
 */
#include "tools/common/Demo_Data.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <set>

#include "game/Level_u.h"
#include "render/Mesh_u.h"
#include "render/VuxFont_u.h"
#include "tools/common/Demo_Pictures.h"
#include "tools/common/Demo_Sounds.h"
#include "tools/common/Figure_Writers.h"
#include "tools/common/Glyph_Archive.h"
#include "tools/common/Glyph_Render.h"
#include "tools/common/Library_Writers.h"
#include "tools/common/Language_Sources.h"
#include "tools/common/Picture_Writers.h"
#include "tools/common/Sound_Writers.h"

namespace fs = std::filesystem;

namespace {

// Boost kind names, where each word's index is its kind number; Boost_Kind, Parse_Demo_Level's
// per-kind parameters and the default boost texture and object name all index this table.
const char* const Boost_Words[26] = {
    "none",   "morpher",  "magic",      "scaler", "light",   "catwalk",   "regenerator",
    "graviter", "diver",  "acidcoat",   "slowfast", "magnetizer", "buck", "star",
    "diamond", "stopper", "skidstick",  "rain",   "teleport", "gate",     "shard",
    "secret", "invisible", "hiccup",    "checkpoint", "trigger"};

// Returns the word's index in Boost_Words, so "scaler" gives 3; a word that is not in the table
// reaches L.Fail.
int32_t Boost_Kind(const TSource_Line& L, const std::string& Word) {
  // A linear scan over the 26 words; the first match wins.
  for (int32_t K = 0; K < 26; ++K)
    if (Word == Boost_Words[K]) return K;
  L.Fail("unknown boost kind '" + Word + "'");
}

// Writes V little-endian into four bytes starting at Offset, so 0x01020304 gives 04 03 02 01.
// Offset + 3 must lie inside P.
void Put_Int(std::vector<uint8_t>& P, int Offset, int32_t V) {
  for (int K = 0; K < 4; ++K) P[size_t(Offset + K)] = uint8_t(uint32_t(V) >> (8 * K));
}
// Stores the float's bit pattern through Put_Int, so a parameter block holds it as the four bytes
// of an IEEE float.
void Put_Float(std::vector<uint8_t>& P, int Offset, float V) {
  uint32_t U;
  std::memcpy(&U, &V, 4);
  Put_Int(P, Offset, int32_t(U));
}

// Orders the outline clockwise on screen (y down), the turn the triangulation takes.
std::vector<TFloatPoint> Clockwise(std::vector<TFloatPoint> P) {
  // Shoelace sum of x_prev * y_cur - x_cur * y_prev, done in double. For (0,0), (10,0), (10,10) it
  // is 100. That path turns right, then down, which is clockwise on a y-down screen.
  double Area = 0;
  for (size_t I = 0, J = P.size() - 1; I < P.size(); J = I++)
    Area += double(P[J].X) * P[I].Y - double(P[I].X) * P[J].Y;
  // A negative sum means counter-clockwise on screen, and reversing the points flips it. A
  // zero-area outline is left as it is.
  if (Area < 0) std::reverse(P.begin(), P.end());
  return P;
}

// A water's outline as the game keeps it: the points on the surface first, from left to right,
// with points added along the surface every 16 units, so its waves have columns to move.
std::vector<TFloatPoint> Water_Outline(const TSource_Line& L, const std::vector<TFloatPoint>& Outline, float Surface_Y) {
  // Example: the clockwise outline (0,100), (40,100), (40,200), (0,200) at surface 100 becomes
  // (0,100), (20,100), (40,100), (40,200), (0,200).
  const size_t N = Outline.size();
  // The surface run starts at a surface point whose predecessor is not on the surface.
  size_t Start = N;
  // The first surface point whose predecessor is off the surface begins the run. If every point
  // lies on the surface, no such point exists and Start stays N.
  for (size_t I = 0; I < N && Start == N; ++I)
    if (Outline[I].Y == Surface_Y && Outline[(I + N - 1) % N].Y != Surface_Y) Start = I;
  if (Start == N) L.Fail("a water's surface must be an edge along the top of its outline");
  std::vector<TFloatPoint> Out;
  size_t I = Start;
  // Walks the surface run left to right, emitting each surface point before the points that split
  // its edge.
  for (; Outline[I].Y == Surface_Y; I = (I + 1) % N) {
    const TFloatPoint A = Outline[I], B = Outline[(I + 1) % N];
    Out.push_back(A);
    if (B.Y != Surface_Y) break;
    if (B.X <= A.X) L.Fail("a water's surface must run from left to right along the top of its outline");
    // The edge is cut into floor(length / 16) equal parts, so the spacing is 16 or a little more.
    // A 40-long edge gives two parts 20 apart, and an edge under 32 long gets no extra point.
    const int Steps = static_cast<int>((B.X - A.X) / 16);
    for (int K = 1; K < Steps; ++K) Out.push_back({A.X + (B.X - A.X) * K / Steps, Surface_Y});
  }
  // Copies the off-surface points back round to Start. Any surface point met here would start a
  // second surface run, so it fails.
  for (size_t J = (I + 1) % N; J != Start; J = (J + 1) % N) {
    if (Outline[J].Y == Surface_Y) L.Fail("a water's surface must be one edge along the top of its outline");
    Out.push_back(Outline[J]);
  }
  return Out;
}

// Triangulates an outline with the game's own mesh code.
TMesh_Fixture Mesh_Of(const TSource_Line& L, const std::vector<TFloatPoint>& Outline, float Friction) {
  // Needs three points before triangulating. Clockwise also relies on a non-empty list.
  if (Outline.size() < 3) L.Fail("a shape needs at least three points on the lines below it");
  // The mesh is built with null arguments, only to cut the outline into triangles. The fixture
  // then takes a copy of its vertices and triangle corner indexes.
  TMesh M(nullptr, nullptr);
  const std::vector<TFloatPoint> P = Clockwise(Outline);
  M.Set_Outline(P.data(), static_cast<int32_t>(P.size()));
  if (!M.Triangulate()) L.Fail("the shape's outline cannot be cut into triangles (does it cross itself?)");
  TMesh_Fixture F;
  F.Points.assign(M.Vertices, M.Vertices + M.Vertex_Count);
  for (int32_t T = 0; T < M.Triangle_Count; ++T)
    F.Triangles.push_back({M.Triangles[size_t(T)].A, M.Triangles[size_t(T)].B, M.Triangles[size_t(T)].C});
  F.Friction = Friction;
  return F;
}

// Corners in the order top-left, top-right, bottom-right, bottom-left with y down, which is
// already clockwise on screen.
std::vector<TFloatPoint> Box(TFloatPoint C, float W, float H) {
  return {{C.X - W / 2, C.Y - H / 2}, {C.X + W / 2, C.Y - H / 2}, {C.X + W / 2, C.Y + H / 2},
          {C.X - W / 2, C.Y + H / 2}};
}

// Keeps the file name without its folder or extension and turns spaces into underscores, so
// "data/levels/My Level.txt" gives "My_Level". It prefixes the level's mesh and cache names.
std::string Stem(const std::string& File) {
  std::string S = fs::path(File).stem().string();
  for (char& C : S)
    if (C == ' ') C = '_';
  return S;
}

}  // namespace

// Reads a level's source lines one command at a time into a level fixture. Along the way it
// collects the archive names the level refers to (Needs, each with its line), so the caller can
// check them against what the data made. It also collects the mesh caches of its ground and boost
// objects.
TDemo_Level Parse_Demo_Level(std::vector<TSource_Line> Lines) {
  TDemo_Level D;
  TLevel_Fixture& V = D.Level;
  // Starts from six default built-in materials and no layer depths. Sky, dancing textures, fog and
  // weather all start off, and only their own commands turn them on.
  V.Builtins.assign(6, TMaterial_Fixture{});
  V.Figures_Tag = 4444;
  V.Layer_Depths.clear();
  V.Sky.Dancing_Textures[0] = "";
  V.Sky.Dancing_On = 0;
  V.Sky.Clouds_On = 0;
  V.Sky.Moon_On = 0;
  V.Sky.Glow_On = 0;
  V.Sky.Stars_On = 0;
  V.Fog.On = 0;
  V.Weather_Emit = 0;
  std::map<int32_t, TLayer_Fixture> Layers;
  // Kept in step with V.Boosts: each boost pushes its id, or "" if it has none, so a position here
  // is that boost's index.
  std::vector<std::string> Boost_Names;
  // The index of the boost given above with that id.
  auto Boost_By_Id = [&](const TSource_Line& L, const std::string& Id) {
    // Only boosts given on earlier lines can be found. An empty id is refused outright because
    // boosts without an id are stored as "".
    auto It = std::find(Boost_Names.begin(), Boost_Names.end(), Id);
    if (Id.empty() || It == Boost_Names.end()) L.Fail("no boost above has the id '" + Id + "'");
    return static_cast<int32_t>(It - Boost_Names.begin());
  };
  // The first line's file name serves as the level's name in errors and for Stem. A level with no
  // lines falls back to "level".
  const std::string File = Lines.empty() ? "level" : Lines[0].File;
  for (TSource_Line& L : Lines) {
    const std::string& C = L.Command;
    if (C == "file") {
      // Archive names use backslash paths, so "file Town.map" becomes Levels\Town.map.
      // Build_Demo_Data refuses the same name from two levels.
      D.Archive_Name = "Levels\\" + L.Next_Text();
    } else if (C == "level") {
      V.Name = L.Next_Text();
      V.Second_Name = L.Text("second", "");
      V.Sky_Colour = L.Colour("colour", V.Sky_Colour);
    } else if (C == "header") {
      V.Extended = true;
      V.Required_Count = L.Integer("required", 0);
      V.Bonus_Base = L.Integer("bonus", 0);
      // Gravity is set only when given, and has_gravity marks it so the default gravity is
      // otherwise kept.
      if (L.Has("gravity")) V.Has_Gravity = true, V.Gravity = L.Number("gravity", 1);
      V.Player_Input_Off = L.Flag("input_off");
      if (L.Has("camera")) V.Fixed_Camera = 1, V.Fixed_Camera_Pos = L.Point("camera", {});
      V.Extra_1 = L.Text("text1", "");
      V.Extra_2 = L.Text("text2", "");
      // The help screen's boosts, by the number of their help text (700 + number).
      if (L.Has("help"))
        for (float K : L.Numbers("help")) {
          // Each help number must be a whole number from 1 to 49. A value like 2.5 or 0 fails.
          if (K != std::floor(K) || K < 1 || K > 49) L.Fail("help icons are numbered 1 to 49");
          V.Help_Kinds.push_back(static_cast<int32_t>(K));
        }
      // The count is checked after all the numbers have been added, so eleven valid numbers still
      // fail.
      if (V.Help_Kinds.size() > 10) L.Fail("at most ten help icons");
    } else if (C == "sky") {
      TSky_Fixture& S = V.Sky;
      // Each sky texture key that is given adds "Textures\NAME" to Needs with this line, so a
      // missing picture is reported here.
      for (const char* Key : {"moon_texture", "glow_texture", "star_texture", "clouds", "dancing"})
        if (L.Has(Key)) {
          TSource_Line Peek = L;
          D.Needs.push_back({"Textures\\" + Peek.Text(Key, ""), L.Line});
        }
      S.Top = L.Colour("top", S.Top);
      S.Bottom = L.Colour("bottom", S.Bottom);
      // Giving a moon position turns on both the moon and its glow.
      if (L.Has("moon")) S.Moon_On = S.Glow_On = 1, V.Moon = L.Point("moon", V.Moon);
      S.Moon_Texture = L.Text("moon_texture", S.Moon_Texture);
      S.Moon_Size = L.Number("moon_size", S.Moon_Size);
      S.Moon_Colour = L.Colour("moon_colour", S.Moon_Colour);
      S.Glow_Texture = L.Text("glow_texture", S.Glow_Texture);
      S.Glow_Colour = L.Colour("glow_colour", S.Glow_Colour);
      if (L.Has("stars")) S.Stars_On = 1, S.Star_Count = L.Integer("stars", 20);
      S.Star_Texture = L.Text("star_texture", S.Star_Texture);
      if (L.Has("clouds")) S.Clouds_On = 1, S.Cloud_Texture = L.Text("clouds", "");
      // One colour sets both cloud colours.
      S.Cloud_Colour = S.Cloud_Colour_2 = L.Colour("cloud_colour", S.Cloud_Colour);
      if (L.Has("dancing")) S.Dancing_On = 1, S.Dancing_Textures[0] = L.Text("dancing", "");
      S.Dancing_Count = L.Integer("dancing_count", S.Dancing_Count);
    } else if (C == "fog") {
      V.Fog.On = 1;
      // The colour is packed as alpha, red, green, blue from the top byte down. For example,
      // 0x80FF0000 gives red 1, green 0, blue 0 and alpha 128/255, about 0.502.
      const TColor Col = L.Colour("colour", 0xE6FFFFFFu);
      V.Fog.Colour = {((Col >> 16) & 255) / 255.0f, ((Col >> 8) & 255) / 255.0f, (Col & 255) / 255.0f,
                      (Col >> 24) / 255.0f};
      V.Fog.Texture = L.Text("texture", "");
      if (!V.Fog.Texture.empty()) D.Needs.push_back({"Textures\\" + V.Fog.Texture, L.Line});
      V.Fog.Layer = L.Integer("layer", 0);
      V.Fog.Sheet[1] = L.Number("speed", V.Fog.Sheet[1]);
    } else if (C == "layer") {
      // The layer's number is its first word. Layers are kept by number in a map and checked for
      // gaps after the last line.
      const int32_t Index = L.To_Integer(L.Next_Text());
      TLayer_Fixture Y;
      Y.Depth = L.Number("depth", 1);
      if (Y.Depth <= 0) L.Fail("a layer's depth is above 0");
      const TColor Sun = L.Colour("sun", 0xFFFFFFFFu);
      // Sun alpha is always 1; only the red, green and blue bytes of "sun" are used.
      Y.Sun = {((Sun >> 16) & 255) / 255.0f, ((Sun >> 8) & 255) / 255.0f, (Sun & 255) / 255.0f, 1};
      Y.Hidden = L.Flag("hidden") ? 1 : 0;  // shown only while a menu page asks for it
      // emplace keeps the first layer with an index, so a second one with the same number fails.
      if (!Layers.emplace(Index, Y).second) L.Fail("layer " + std::to_string(Index) + " is given twice");
    } else if (C == "ground") {
      TSpline_Object_Fixture O;
      O.Name = L.Next_Text();
      O.Layer = L.Integer("layer", 0);
      // Ground is solid unless "passable" is given.
      O.Solid = L.Flag("passable") ? 0 : 1;
      O.Vuxters_Fly_Through = L.Flag("through");
      // A sieve holds figures back and lets particles through.
      O.Particles_Fly_Through = L.Flag("sieve");
      O.Texture_Index = -1;
      O.Texture_Name = L.Text("texture", "");
      if (!O.Texture_Name.empty()) D.Needs.push_back({"Textures\\" + O.Texture_Name, L.Line});
      const float Scale = L.Number("scale", 1);
      // Without "fit", both texture scales are -scale.
      O.UV[2] = O.UV[3] = -Scale;
      O.Mesh = Mesh_Of(L, L.Points, L.Number("friction", 0));
      if (L.Has("fit")) {
        // One picture of W x H pixels spread over the shape's bounds.
        const TFloatPoint Pic = L.Point("fit", {1, 1});
        // Finds the bounding box of the triangulated points, which always has at least three
        // points after Mesh_Of.
        float X1 = O.Mesh.Points[0].X, X2 = X1, Y1 = O.Mesh.Points[0].Y, Y2 = Y1;
        for (const TFloatPoint& P : O.Mesh.Points)
          X1 = std::min(X1, P.X), X2 = std::max(X2, P.X), Y1 = std::min(Y1, P.Y), Y2 = std::max(Y2, P.Y);
        if (Pic.X <= 0 || Pic.Y <= 0 || X2 <= X1 || Y2 <= Y1) L.Fail("fit needs a picture size and a shape with area");
        // Example: bounds 0 to 200 by 0 to 100 with "fit 256 128" give UV 100, 50, -1.28, -1.28.
        O.UV[0] = (X2 - X1) / 2, O.UV[1] = (Y2 - Y1) / 2;
        O.UV[2] = -Pic.X / (X2 - X1), O.UV[3] = -Pic.Y / (Y2 - Y1);
      }
      // The mesh file and its cache share the object's index, taken before the push, so the first
      // object of My_Level.txt gets Demo\My_Level_0.vxs and Objects\Demo\My_Level_0.cache.
      O.Mesh_File = "Demo\\" + Stem(File) + "_" + std::to_string(V.Objects.size()) + ".vxs";
      TRecord_Writer Cache;
      Write_Mesh_Sections(Cache, O.Mesh);
      D.Caches.push_back({"Objects\\Demo\\" + Stem(File) + "_" + std::to_string(V.Objects.size()) + ".cache",
                          Cache.Data});
      V.Objects.push_back(std::move(O));
    } else if (C == "water") {
      TWater_Fixture W;
      W.Layer = L.Integer("layer", 0);
      W.Acid = L.Flag("acid");
      W.Acid_Strength = W.Acid;
      // Three points are checked before the outline is ordered and walked.
      if (L.Points.size() < 3) L.Fail("a water needs at least three points on the lines below it");
      std::vector<TFloatPoint> Outline = Clockwise(L.Points);
      float Top = Outline[0].Y, Left = Outline[0].X, Right = Left;
      // With y down, the smallest y is the top. Without "surface", the surface is the top edge.
      for (const TFloatPoint& P : Outline) Top = std::min(Top, P.Y), Left = std::min(Left, P.X), Right = std::max(Right, P.X);
      W.Surface_Y = L.Number("surface", Top);
      W.Seed_X = (Left + Right) / 2;
      // The surface must be a single left-to-right edge of the clockwise outline at Surface_Y, or
      // Water_Outline fails.
      W.Outline = Water_Outline(L, Outline, W.Surface_Y);
      // The surface points lead the outline; each is a wave column, named by its place there.
      W.Columns = 0;
      // Counts the leading points at Surface_Y. In the Water_Outline example this gives 3.
      while (W.Columns < static_cast<int32_t>(W.Outline.size()) && W.Outline[size_t(W.Columns)].Y == W.Surface_Y)
        ++W.Columns;
      V.Waters.push_back(W);
    } else if (C == "wind") {
      TWind_Fixture W;
      W.Origin = L.Point("from", W.Origin);
      W.Target = L.Point("to", W.Target);
      W.Power = L.Number("power", W.Power);
      W.Layer = L.Integer("layer", 0);
      // "radial": a circle around "from" as far as "to" reaches; a negative power pulls (a magnet).
      W.Radial = L.Flag("radial");
      // Degrees to radians, so 90 becomes about 1.5708. Without "spread", the fixture's own spread
      // stays.
      if (L.Has("spread")) W.Spread = L.Number("spread", 0) * 3.14159265f / 180;  // degrees
      W.Min_Distance = L.Number("near", 0);
      W.Follows_Player = L.Flag("follow");
      W.Ignores_Figures = L.Flag("dust_only");
      // "carried ID": on only while the player holds the boost with that id (the zone links
      // the boost's object).
      if (L.Has("carried")) {
        // Links the object of the boost with that id. The index comes from B.Objects, which each
        // boost sets to its one object.
        W.Link = V.Boosts[size_t(Boost_By_Id(L, L.Text("carried", "")))].Objects[0];
        W.Carry_Switch = 1;
      }
      V.Winds.push_back(W);
    } else if (C == "boost") {
      TBoost_Fixture B;
      // The boost's first word is its kind word from Boost_Words.
      B.Kind = Boost_Kind(L, L.Next_Text());
      const TFloatPoint At = L.Point("at", {0, 0});
      const float Size = L.Number("size", 48);
      // "width": a wider object, whose picture keeps its scale (a wide picture with clear sides
      // reaches further than it shows).
      const float Width = L.Number("width", Size);
      // Both sizes are checked before they divide the UV scale and size the box.
      if (Size <= 0 || Width <= 0) L.Fail("a boost's size and width are above 0");
      B.Score = L.Integer("score", 50);
      B.Respawn_Time = L.Integer("respawn", 2200);
      B.Duration = L.Integer("duration", 2000);
      B.Uses = L.Integer("uses", 0);
      B.Carried = L.Flag("carried");
      B.Starts_Invisible = L.Flag("hidden");
      B.Voice_Line = L.Text("says", "");
      B.Gate_Target = L.Text("target", "");
      B.With_Light = L.Flag("lit");
      // A 68-byte parameter block. Byte 0 holds the kind, and the per-kind fields below fill the
      // bytes from offset 1 on.
      std::vector<uint8_t> P(68, 0);
      P[0] = uint8_t(B.Kind);
      // A morpher names a figure. Its file, e.g. Objects\Figures\0002.vxs for figure 2, becomes a
      // need; the name is clamped to four digits.
      if (B.Kind == 1) {
        const int32_t Figure = L.Integer("figure", 2);
        Put_Int(P, 4, Figure);
        char Name[40];
        std::snprintf(Name, sizeof Name, "Objects\\Figures\\%04d.vxs", static_cast<int>(std::clamp(Figure, 0, 9999)));
        D.Needs.push_back({Name, L.Line});
      }
      if (B.Kind == 3) Put_Float(P, 4, L.Number("scale", 1.5f));
      // A teleport stores its destination x and y as floats at bytes 4 and 8, and defaults to its
      // own position.
      if (B.Kind == 18) {
        const TFloatPoint To = L.Point("to", At);
        Put_Float(P, 4, To.X), Put_Float(P, 8, To.Y);
      }
      if (B.Kind == 19) P[1] = L.Flag("open") ? 1 : 0, Put_Int(P, 12, L.Integer("page", 0));
      // A checkpoint always starts with -1 at byte 4 and 0 at byte 8.
      if (B.Kind == 24) Put_Int(P, 4, -1), Put_Int(P, 8, 0);
      // A hiccup boost with "jump" hiccups when the jump key is pressed, else now and then.
      if (B.Kind == 23) P[1] = L.Flag("jump") ? 1 : 0;
      if (B.Kind == 17) Put_Int(P, 4, L.Integer("drops", 400)), Put_Int(P, 8, L.Integer("ramp", 200));
      if (B.Kind == 10) Put_Float(P, 4, L.Number("power", 1.6f)), Put_Int(P, 12, L.Integer("frames", 100));
      if (B.Kind == 15) Put_Int(P, 4, L.Integer("frames", 50)), Put_Int(P, 8, L.Integer("hold", 100));
      B.Params = P;
      TSpline_Object_Fixture O;
      // Name and texture default to the kind's word, e.g. a "star" boost uses Boosts\star.png.
      O.Name = L.Text("name", std::string(Boost_Words[B.Kind]));
      O.Solid = 0;  // a pick-up: figures roll into it, never onto it
      O.Layer = L.Integer("layer", 0);
      O.Texture_Index = -1;
      O.Texture_Name = L.Text("texture", "Boosts\\" + std::string(Boost_Words[B.Kind]) + ".png");
      D.Needs.push_back({"Textures\\" + O.Texture_Name, L.Line});
      // The picture spans the square: u = (x - left) / size.
      O.UV[0] = Width / 2, O.UV[1] = Size / 2;
      // The scale depends only on the height. A 48-high boost gets -64/48, about -1.333, whatever
      // its width, so a wider box shows more of the picture.
      O.UV[2] = O.UV[3] = -64.0f / Size;  // boost pictures are 64 pixels high
      O.Mesh = Mesh_Of(L, Box(At, Width, Size), 0);
      O.Mesh_File = "Demo\\" + Stem(File) + "_" + std::to_string(V.Objects.size()) + ".vxs";
      TRecord_Writer Cache;
      Write_Mesh_Sections(Cache, O.Mesh);
      D.Caches.push_back({"Objects\\Demo\\" + Stem(File) + "_" + std::to_string(V.Objects.size()) + ".cache",
                          Cache.Data});
      // The boost's one object is the one pushed next, so its index is the current object count.
      B.Objects = {static_cast<int32_t>(V.Objects.size())};
      V.Objects.push_back(std::move(O));
      // Pushed in step with V.Boosts so Boost_By_Id finds it by position.
      Boost_Names.push_back(L.Text("id", ""));
      V.Boosts.push_back(std::move(B));
    } else if (C == "figure") {
      TFigure_Record_Fixture F;
      F.Start_Figure = L.To_Integer(L.Next_Text());
      // The range check comes first, so the %04d name is always four digits, e.g. figure 7 needs
      // Objects\Figures\0007.vxs.
      if (F.Start_Figure < 1 || F.Start_Figure > 9999) L.Fail("figure numbers are 1 to 9999");
      char Name[40];
      std::snprintf(Name, sizeof Name, "Objects\\Figures\\%04d.vxs", static_cast<int>(F.Start_Figure));
      D.Needs.push_back({Name, L.Line});
      const TFloatPoint At = L.Point("at", {0, 0});
      F.X = At.X, F.Y = At.Y;
      F.Is_Player = L.Flag("player");
      F.Group = L.Integer("group", 1);
      F.Team = L.Integer("team", 0);
      F.Color = L.Colour("colour", Color_White);
      V.Figures.push_back(F);
    } else if (C == "light") {
      TLight_Fixture G;
      const TFloatPoint At = L.Point("at", {0, 0});
      G.X = At.X, G.Y = At.Y;
      G.Radius = L.Number("radius", 200);
      V.Lights.push_back(G);
    } else if (C == "emitter") {
      TEmitter_Fixture E;
      E.Position = L.Point("at", E.Position);
      E.Layer = L.Integer("layer", 0);
      E.Name = L.Text("name", "");
      E.Texture = L.Text("texture", "");
      if (!E.Texture.empty()) D.Needs.push_back({"Textures\\" + E.Texture, L.Line});
      E.Size = L.Point("across", E.Size);
      E.Direction = L.Point("speed", E.Direction);
      E.Angle_Spread = L.Number("angle", E.Angle_Spread);
      E.Start_Colour = L.Colour("colour", E.Start_Colour);
      E.End_Colour = L.Colour("colour2", E.End_Colour);
      if (L.Has("sizes")) {
        const std::vector<float> S = L.Numbers("sizes");
        // Needs exactly two sizes, the first above 0 and the second no smaller.
        if (S.size() != 2 || S[0] <= 0 || S[1] < S[0]) L.Fail("sizes takes the smallest and the largest size");
        E.Size_Min = S[0], E.Size_Max = S[1];
      }
      // "burst N": the particles it makes at each (re)start; "interval MS": one more every MS
      // (0: none after the burst).
      E.Burst_Count = L.Integer("burst", E.Burst_Count);
      E.Interval = L.Integer("interval", E.Interval);
      E.Gravity = L.Number("gravity", E.Gravity);
      E.Damping = L.Number("damping", E.Damping);
      // "bounces N": hits before a particle ends (255: never); "fade N": its alpha falls by N
      // a move (0: it never fades).
      E.Bounces = L.Integer("bounces", E.Bounces);
      const int32_t Fade = L.Integer("fade", E.Fade_Out);
      // Both are checked in int before Fade is narrowed to a byte, so 300 fails instead of
      // wrapping.
      if (E.Bounces < 0 || E.Bounces > 255 || Fade < 0 || Fade > 255) L.Fail("bounces and fade are 0 to 255");
      E.Fade_Out = static_cast<uint8_t>(Fade);
      // "swirl N": each particle turns along trajectory N (1 to 10) from a step of its own.
      if (L.Has("swirl")) {
        const int32_t T = L.Integer("swirl", 0);
        if (T < 1 || T > 10) L.Fail("swirl takes a trajectory from 1 to 10");
        E.Tracker = static_cast<uint8_t>(T), E.Tracker_Random_Start = 1;
      }
      if (L.Flag("no_hits")) E.Impact = 0;  // passes through figures
      // "wind F": how strongly winds push its particles (1 unless given).
      if (L.Has("wind")) {
        E.Wind_Factor = L.Number("wind", 1);
        if (E.Wind_Factor < 0) L.Fail("a wind factor is 0 or more");
      }
      // "area L T R B" and "count N": the rectangle a quest counts the particles in, and how many
      // it wants there.
      if (L.Has("area")) {
        const std::vector<float> A = L.Numbers("area");
        // The right must exceed the left and the bottom must exceed the top, so an area has
        // positive width and height.
        if (A.size() != 4 || A[2] <= A[0] || A[3] <= A[1])
          L.Fail("area takes left, top, right and bottom, right of and below the corner");
        E.Has_Area = true;
        std::copy(A.begin(), A.end(), E.Area);
      }
      // The count is read as a whole number but stored as a float. A quest on this emitter needs
      // it to be at least 1.
      E.Threshold = static_cast<float>(L.Integer("count", 0));
      if (E.Threshold < 0) L.Fail("count is 0 or more");
      V.Emitters.push_back(E);
    } else if (C == "quest") {
      TQuest_Fixture Q;
      Q.Name = L.Next_Text();
      // Every quest is the player's (original figure 0): its arrows start at the player.
      Q.Figure_Number = 0;
      // "after NAME": the quest starts once that quest (given above) is done, not with the level.
      if (L.Has("after")) {
        const std::string After = L.Text("after", "");
        // Only quests given above count, so a quest cannot wait for itself or for a later one.
        if (std::none_of(V.Quests.begin(), V.Quests.end(), [&](const TQuest_Fixture& E) { return E.Name == After; }))
          L.Fail("no quest above is named '" + After + "'");
        Q.Prerequisites.push_back(After);
        Q.Start_With_Level = 0;
      }
      // "particles NAME": the quest of bringing the particles of that emitter (given above) into
      // its area, as many as its count.
      int32_t System = -1;
      if (L.Has("particles")) {
        const std::string Name = L.Text("particles", "");
        // Takes the first emitter above with that name. An empty name matches none, so unnamed
        // emitters cannot be picked.
        for (size_t I = 0; I < V.Emitters.size() && System < 0; ++I)
          if (!Name.empty() && V.Emitters[I].Name == Name) System = static_cast<int32_t>(I);
        if (System < 0) L.Fail("no emitter above is named '" + Name + "'");
        const TEmitter_Fixture& E = V.Emitters[size_t(System)];
        if (!E.Has_Area || E.Threshold < 1) L.Fail("the emitter '" + Name + "' needs an area and a count");
      }
      while (L.Has_Next()) Q.Show.push_back(Boost_By_Id(L, L.Next_Text()));
      if (System >= 0) {
        Q.Kind_Block = {4, 0, 0, 0};
        // The emitter index is stored plus one, so the first emitter is 1.
        Q.System = System + 1;
      } else if (!Q.Show.empty()) {
        // A quest is the quest of taking its first boost: it ends when that boost is taken. One
        // that leads to a gate is the quest of reaching it: the gate opens once the level's
        // other goals are met.
        Q.Kind_Block.assign(8, 0);
        Q.Kind_Block[0] = 1;
        // The index of the first shown boost goes little-endian into bytes 4 to 7. A quest with
        // neither particles nor boosts keeps the fixture's default kind block.
        for (int Byte = 0; Byte < 4; ++Byte) Q.Kind_Block[size_t(4 + Byte)] = uint8_t(uint32_t(Q.Show[0]) >> (8 * Byte));
      }
      V.Quests.push_back(Q);
    } else if (C == "sound") {
      TLevel_Sound_Fixture S;
      S.Sample_Name = L.Next_Text();
      D.Needs.push_back({"Sounds\\" + S.Sample_Name, L.Line});
      const TFloatPoint At = L.Point("at", {0, 0});
      S.X = At.X, S.Y = At.Y;
      // Only near, far, volume and the loop flag come from the line; the pitch is always 100.
      S.Params = Make_Sound_Params(L.Number("near", 100), L.Number("far", 1200), L.Number("volume", 80), 100,
                                   0, 0, 0, L.Flag("loop"), 0);
      V.Sounds.push_back(S);
    } else if (C == "weather") {
      V.Weather_Emit = L.Integer("rain", 120);
    } else if (C == "note") {
      V.Short_Note = L.Next_Text();
      // Longer notes fail on length, so "note" holds at most 16 characters.
      if (V.Short_Note.size() > 16) L.Fail("a short note has at most 16 characters");
    } else if (C == "replay") {
      V.Replay = L.Next_Text();
      V.Auto_Play = L.Flag("auto");
    } else {
      L.Fail("unknown command '" + C + "'");
    }
    L.Finish();
    // Only ground and water use the point lines under a command. Any other command with points
    // fails after its own options are read.
    if (C != "ground" && C != "water" && !L.Points.empty()) L.Fail("'" + C + "' takes no point lines");
  }
  if (D.Archive_Name.empty()) throw EDemo_Source(File, 1, "the level names no file (file \"Name.map\")");
  // A level with no layer lines gets one default layer 0.
  if (Layers.empty()) Layers.emplace(0, TLayer_Fixture{});
  V.Min_Layer = Layers.begin()->first;
  int32_t Expect = V.Min_Layer;
  // The map walks layers in rising order. They must run on without gaps from the smallest, so
  // layers -1, 0, 2 fail at 2.
  for (const auto& [Index, Y] : Layers) {
    if (Index != Expect++) throw EDemo_Source(File, 1, "layers must be numbered without gaps");
    V.Layers.push_back(Y);
  }
  return D;
}

namespace {

void Add(std::map<std::string, std::vector<uint8_t>>& Out, const std::string& Name,
         std::vector<uint8_t> Bytes, const TSource_Line* L) {
  // The first entry with a name stays. A second one fails on its source line when there is one,
  // otherwise with a plain runtime_error.
  if (!Out.emplace(Name, std::move(Bytes)).second) {
    if (L) L->Fail("'" + Name + "' is made twice");
    throw std::runtime_error("'" + Name + "' is made twice");
  }
}

void Build_Textures(const std::string& Dir, std::map<std::string, std::vector<uint8_t>>& Out) {
  std::vector<TTexLib_Entry> List;
  // Each line is "texture NAME KIND". The picture is drawn from the kind, encoded, stored as
  // Textures\NAME and listed in the library.
  for (TSource_Line& L : Read_Source(Dir + "/textures.txt", "data/textures.txt")) {
    if (L.Command != "texture") L.Fail("unknown command '" + L.Command + "'");
    TTexLib_Entry E;
    E.Name = L.Next_Text();
    const std::string Kind = L.Next_Text();
    E.No_Compress = L.Flag("exact");
    const TRgba_Image Image = Draw_Demo_Picture(L, Kind);
    L.Finish();
    Add(Out, "Textures\\" + E.Name, Encode_Demo_Picture(Image, E.Name), &L);
    List.push_back(E);
  }
  // The font's glyphs, from DejaVu as the glyph tool draws them.
  const std::vector<TRgba_Image> Glyphs = TGlyph_Renderer().Render_Charset();
  for (TMassFileEntry& G : Glyph_Archive_Entries(Glyphs)) {
    // Each glyph is listed by its path with the "Textures\" prefix removed, since library entries
    // are named relative to that folder.
    List.push_back(TTexLib_Entry{G.Path.substr(std::string("Textures\\").size()), 1, 1});
    Add(Out, G.Path, std::move(G.Bytes), nullptr);
  }
  // The library lists every picture above, the drawn ones first and then the glyphs.
  Add(Out, "Textures\\Vuxter.TexLib", Make_TexLib(List), nullptr);
}

void Build_Sounds(const std::string& Dir, std::map<std::string, std::vector<uint8_t>>& Out) {
  std::vector<TSample_Entry> List;
  for (TSource_Line& L : Read_Source(Dir + "/samples.txt", "data/samples.txt")) {
    if (L.Command != "sample") L.Fail("unknown command '" + L.Command + "'");
    TSample_Entry E;
    E.Name = L.Next_Text();
    const std::string Kind = L.Next_Text();
    // Sample defaults differ from level sounds: near 200, far 2000, volume 100, with pitch and
    // wobble read from the line.
    E.Params = Make_Sound_Params(L.Number("near", 200), L.Number("far", 2000), L.Number("volume", 100),
                                 L.Number("pitch", 100), 0, 0, 0, L.Flag("loop"), L.Flag("wobble"));
    const std::vector<float> Samples = Synthesise_Demo_Sound(L, Kind);
    L.Finish();
    Add(Out, "Sounds\\" + E.Name, Encode_Demo_Sound(Samples), &L);
    List.push_back(E);
  }
  // The sound library lists every sample in file order.
  Add(Out, "Sounds\\Vuxter.SoundLib", Write_Sound_Lib(List), nullptr);
}

void Build_Figures(const std::string& Dir, std::map<std::string, std::vector<uint8_t>>& Out) {
  for (TSource_Line& L : Read_Source(Dir + "/figures.txt", "data/figures.txt")) {
    if (L.Command != "figure") L.Fail("unknown command '" + L.Command + "'");
    // The figure's first word is its number, the second its shape.
    const int32_t Number = L.To_Integer(L.Next_Text());
    if (Number < 1 || Number > 9999) L.Fail("figure numbers are 1 to 9999");
    const std::string Shape = L.Next_Text();
    const std::string Material = L.Text("material", "vux");
    const char* const Materials[] = {"vux", "balloon", "water", "cloth", "duck", "bubble"};
    int32_t M = -1;
    // The material is its index in Materials, so "vux" is 0 and "bubble" is 5.
    for (int32_t K = 0; K < 6; ++K)
      if (Material == Materials[K]) M = K;
    if (M < 0) L.Fail("unknown material '" + Material + "'");
    const int32_t Points = L.Integer("points", 16);
    const float Size = L.Number("size", 40);
    if (Points < 4 || Points > 64) L.Fail("a figure has 4 to 64 points");
    if (Size < 5 || Size > 400) L.Fail("a figure's size is 5 to 400");
    TFigure_Shape_Fixture F;
    if (Shape == "ring") F = Ring_Shape(Points, Size, M, L.Number("height", 1));
    else if (Shape == "box") F = Box_Shape(Size * 2, Size * 2 * L.Number("height", 1), std::max(1, Points / 4), M);
    else if (Shape == "star") {
      F = Ring_Shape(Points, Size, M);
      // Every odd point is pulled in to 0.55 of its place, so alternate points form the inner
      // corners.
      for (size_t I = 1; I < F.Points.size(); I += 2) F.Points[I].X *= 0.55f, F.Points[I].Y *= 0.55f;
    } else L.Fail("unknown figure shape '" + Shape + "'");
    F.Texture_Index = 0;
    F.Texture_Name = L.Text("texture", "");
    // Textures are already in Out because Build_Textures runs first.
    if (!F.Texture_Name.empty() && !Out.count("Textures\\" + F.Texture_Name))
      L.Fail("'" + F.Texture_Name + "' is not in the texture list");
    if (L.Has("face")) {
      F.Has_Face = true;
      F.Face_Material.Lighting = 0;  // a face shows its picture as drawn, unlit
      F.Face_Texture = L.Text("face", "");
      F.Face_Size = L.Number("face_size", Size * 1.6f);
    }
    L.Finish();
    char Name[40];
    std::snprintf(Name, sizeof Name, "Objects\\Figures\\%04d.vxs", static_cast<int>(Number));
    Add(Out, Name, Figure_File_Bytes({F}), &L);
  }
}

// Frame animations: "animation NUMBER FRAME... options" a line, each into Objects\Animations\.
void Build_Animations(const std::string& Dir, std::map<std::string, std::vector<uint8_t>>& Out) {
  const std::string Path = Dir + "/animations.txt";
  // The animation list is optional. Without the file, no animations are made.
  if (!fs::exists(Path)) return;
  for (TSource_Line& L : Read_Source(Path, "data/animations.txt")) {
    if (L.Command != "animation") L.Fail("unknown command '" + L.Command + "'");
    const int32_t Number = L.To_Integer(L.Next_Text());
    if (Number < 0 || Number > 9999) L.Fail("animation numbers are 0 to 9999");
    TFrame_Anim_Fixture A;
    A.Fps = L.Number("fps", 10);
    if (A.Fps < 1) L.Fail("an animation plays at least one frame a second");
    A.Loop = L.Flag("loop");
    A.Sound = L.Text("sound", "");
    // Checked against Out, which Build_Sounds has already filled.
    if (!A.Sound.empty() && !Out.count("Sounds\\" + A.Sound)) L.Fail("'" + A.Sound + "' is not in the sample list");
    const std::string Group = L.Text("group", "");
    const std::string Folder = L.Text("folder", "");
    A.Frames.clear();
    while (L.Has_Next()) {
      // The folder is prefixed to each frame, so "folder Door\" with frame "1.png" looks up
      // Textures\Door\1.png.
      const std::string Frame = Folder + L.Next_Text();
      if (!Out.count("Textures\\" + Frame)) L.Fail("'" + Frame + "' is not in the texture list");
      A.Frames.push_back(Frame);
    }
    // At least one frame is required, and every frame must already be a texture.
    if (A.Frames.empty()) L.Fail("an animation needs at least one frame");
    L.Finish();
    char Name[48];
    std::snprintf(Name, sizeof Name, "Objects\\Animations\\%04d.vxs", static_cast<int>(Number));
    Add(Out, Name, Frame_Anim_File_Bytes(A, Group), &L);
  }
}

void Build_Languages(const std::string& Dir, std::map<std::string, std::vector<uint8_t>>& Out) {
  // English from the built-in texts, the others from their readable sources.
  for (TLanguage_File& F : Build_Language_Files(Dir + "/languages")) Add(Out, F.Archive_Name, std::move(F.Bytes), nullptr);
}

// A replay from its readable form: "replay NAME level LEVEL", then "at TICK keys..." lines.
void Build_Replay(const fs::path& Path, const std::string& Shown,
                  std::map<std::string, std::vector<uint8_t>>& Out) {
  std::string Name, Level;
  std::vector<TReplayEvent> Events;
  const TSource_Line* Head = nullptr;
  std::vector<TSource_Line> Lines = Read_Source(Path.string(), Shown);
  for (TSource_Line& L : Lines) {
    if (L.Command == "replay") {
      Name = L.Next_Text();
      Level = L.Text("level", "");
      // Head points into Lines, which outlives the loop, so Head can report a later failure on
      // this line.
      Head = &L;
    } else if (L.Command == "at") {
      TReplayEvent E;
      E.Tick = L.To_Integer(L.Next_Text());
      // Ticks must rise strictly: a tick equal to the last fails as well.
      if (!Events.empty() && E.Tick <= Events.back().Tick) L.Fail("ticks must grow from line to line");
      // Key bits are left 1, right 2, turbo 4 and jump 8, so "at 40 left jump" gives 9.
      E.Input_Bits = (L.Flag("left") ? 1 : 0) | (L.Flag("right") ? 2 : 0) | (L.Flag("turbo") ? 4 : 0) |
                     (L.Flag("jump") ? 8 : 0);
      // Reading "none" lets a line name no keys; it adds no bit.
      L.Flag("none");
      Events.push_back(E);
    } else {
      L.Fail("unknown command '" + L.Command + "'");
    }
    L.Finish();
  }
  if (!Head || Name.empty() || Level.empty()) throw EDemo_Source(Shown, 1, "a replay needs: replay NAME level LEVEL");
  // Levels are built before replays, so Out already holds every level's archive name.
  if (!Out.count("Levels\\" + Level)) Head->Fail("'" + Level + "' is not a level of the data");
  TMemoryStream S;
  Write_Replay(S, Level, Events);
  Add(Out, "Vxvs\\" + Name, S.Data, Head);
}

}  // namespace

std::vector<TMassFileEntry> Build_Demo_Data(const std::string& Source_Dir) {
  std::map<std::string, std::vector<uint8_t>> Out;
  Build_Textures(Source_Dir, Out);
  Build_Sounds(Source_Dir, Out);
  Build_Figures(Source_Dir, Out);
  Build_Animations(Source_Dir, Out);
  Build_Languages(Source_Dir, Out);
  // Only .txt files in levels/ are read. They are sorted so the levels are built in the same order
  // every run.
  std::vector<fs::path> Levels;
  for (const auto& E : fs::directory_iterator(Source_Dir + "/levels"))
    if (E.path().extension() == ".txt") Levels.push_back(E.path());
  std::sort(Levels.begin(), Levels.end());
  for (const fs::path& P : Levels) {
    const std::string Shown = "data/levels/" + P.filename().string();
    TDemo_Level D = Parse_Demo_Level(Read_Source(P.string(), Shown));
    // Each need is checked against everything made so far, and an error points at the line that
    // asked for it.
    for (const auto& [Name, Line] : D.Needs)
      if (!Out.count(Name)) throw EDemo_Source(Shown, Line, "'" + Name + "' is not made by the data");
    for (auto& [Name, Bytes] : D.Caches) Add(Out, Name, std::move(Bytes), nullptr);
    // Checked here so that a second level naming the same file fails with its own file name,
    // before Add could only throw a plain error.
    if (Out.count(D.Archive_Name)) throw EDemo_Source(Shown, 1, "'" + D.Archive_Name + "' is made twice");
    Add(Out, D.Archive_Name, Level_File_Bytes(D.Level), nullptr);
  }
  // The replays folder is optional.
  if (fs::is_directory(Source_Dir + "/replays")) {
    std::vector<fs::path> Replays;
    for (const auto& E : fs::directory_iterator(Source_Dir + "/replays"))
      if (E.path().extension() == ".txt") Replays.push_back(E.path());
    std::sort(Replays.begin(), Replays.end());
    for (const fs::path& P : Replays) Build_Replay(P, "data/replays/" + P.filename().string(), Out);
  }
  std::vector<TMassFileEntry> Entries;
  // std::map keeps the names sorted, so the entries come out in name order whatever the build
  // order.
  for (auto& [Name, Bytes] : Out) Entries.push_back(TMassFileEntry{Name, std::move(Bytes)});
  return Entries;
}
