/*
 * Serialises level fixtures into the level file's binary layout through a TRecord_Writer, whose
 * chained calls append bytes in call order. Level_File_Bytes writes the header, sky, layers,
 * spline objects, waters and winds. When Further is set, it adds the later sections, each behind a
 * tag value that decides whether its body follows. The per-record writers are public so single
 * records can be built too. Field order and every Zeros count make up the layout, so reordering a
 * call or changing a count shifts every later byte.
 */
#include "tools/common/Level_Writer.h"

#include <algorithm>

namespace {

// The figures are built in a separate memory stream by Write_Figures_Section and appended raw;
// this writer adds nothing around them.
void Write_Figures(TRecord_Writer& W, const std::vector<TFigure_Record_Fixture>& Figures) {
  TMemoryStream M;
  Write_Figures_Section(M, Figures);
  W.Raw(M.Data);
}

// Every sky field is written whatever the on/off bytes say, and the moon position comes from the
// level rather than the sky fixture.
void Write_Sky(TRecord_Writer& W, const TLevel_Fixture& L) {
  const TSky_Fixture& S = L.Sky;
  W.Color(S.Top).Byte(S.Clouds_On).Int(109);
  // No count precedes Cloud_Sheet, so its element count alone sets how many floats appear.
  for (float F : S.Cloud_Sheet) W.Single(F);
  W.Color(S.Cloud_Colour);
  W.Byte(S.Moon_On).Int(107).Vector(L.Moon).Single(S.Moon_Size).Single(S.Glow_Angle);
  W.Color(S.Moon_Colour);
  W.Byte(S.Glow_On).Int(108).Single(S.Glow_Scale).Color(S.Glow_Colour);
  W.Byte(S.Stars_On).Int(110).Int(S.Star_Count).Single(S.Star_Size_1).Single(S.Star_Size_2);
  W.Color(Color_White).Color(Color_White);
  W.String(S.Cloud_Texture).String(S.Moon_Texture).String(S.Glow_Texture).String(S.Star_Texture);
  W.Color(S.Bottom).Color(S.Cloud_Colour_2);
  W.Int(1111);
  Write_Material(W, S.Cloud_Material);
  W.Byte(0xDE).Byte(S.Dancing_On).Single(S.Dancing_Min).Single(S.Dancing_Max);
  // The dancing texture names have no count before them, so the list length alone decides how many
  // strings are written.
  for (const std::string& N : S.Dancing_Textures) W.String(N);
  W.Color(Color_White).Color(Color_White).Int(S.Dancing_Count).Zeros(16);
  W.Byte(0).Zeros(2);
}

void Write_Layers(TRecord_Writer& W, const TLevel_Fixture& L) {
  // Working on a copy keeps the fixture unchanged: with no explicit layers, one white default
  // layer is made for each entry of Layer_Depths.
  std::vector<TLayer_Fixture> Layers = L.Layers;
  if (Layers.empty())
    for (float D : L.Layer_Depths) Layers.push_back(TLayer_Fixture{D, {1, 1, 1, 1}, {1, 1, 1, 1}, 0});
  W.Int(L.Min_Layer).Int(static_cast<int32_t>(Layers.size()));
  for (const TLayer_Fixture& Y : Layers) {
    W.Single(Y.Depth).Int(1).Float_Color(Y.Colour).Byte(Y.Vuxter_Light).Byte(0).Float_Color(Y.Sun);
    W.Int(0).Int(0).Byte(Y.Hidden).Zeros(53);
  }
}

// Writes one fixed animation: a header, then the count 2 and two copies of the same four-spline
// square, 100 units on a side.
void Write_Spline_Anim(TRecord_Writer& W) {
  W.Int(0).Int(1000).Int(500).Int(0).Int(0).Byte(0).Byte(0).Byte(0).String("").Zeros(25);
  W.Int(2);
  for (int K = 0; K < 2; ++K) {
    Write_Spline(W, {0, 0}, {100, 0});
    Write_Spline(W, {100, 0}, {100, 100});
    Write_Spline(W, {100, 100}, {0, 100});
    Write_Spline(W, {0, 100}, {0, 0});
  }
}

}  // namespace

// Callers pass a default TMaterial_Fixture wherever a section needs a material but the fixture has
// none.
void Write_Material(TRecord_Writer& W, const TMaterial_Fixture& M) {
  W.Int(M.Src).Int(M.Dest).Int(M.Color_Op).Int(M.Lighting).Byte(M.Kind).Zeros(7);
}

void Write_Mesh_Sections(TRecord_Writer& W, const TMesh_Fixture& M) {
  const int32_t N = static_cast<int32_t>(M.Points.size());
  // The section count is 5 for the sections always written, plus one each when colours or sharp
  // flags are present, so it matches the optional blocks at the end.
  W.Int(5 + (M.Colors.empty() ? 0 : 1) + (M.Sharp.empty() ? 0 : 1));
  W.Int(4).Int(N);
  for (const TFloatPoint& P : M.Points) W.Vector(P);
  W.Int(5).Int(N);
  for (const TFloatPoint& P : M.Points) W.Vector(P);
  W.Int(6).Int(static_cast<int32_t>(M.Triangles.size()));
  for (const auto& T : M.Triangles) W.Int(T[0]).Int(T[1]).Int(T[2]);
  W.Int(7).Int(N);
  // Each point is linked to its predecessor and successor on a closed ring; with N = 4, point 0
  // links to 3 and 1, and point 3 links to 2 and 0.
  for (int32_t I = 0; I < N; ++I)
    W.Int(I).Int((I + N - 1) % N).Int((I + 1) % N).Single(M.Friction).Single(M.Stickiness);
  W.Int(9).Single(M.Friction).Single(M.Stickiness).Byte(0).Byte(0).Byte(0).Zeros(5);
  if (!M.Colors.empty()) {
    W.Int(1);
    W.Planes(M.Colors, true, true, true, true);
  }
  if (!M.Sharp.empty()) {
    // The buffer is sized by Rle_Max_Encoded, and only the Len encoded bytes are written, after
    // the raw flag count and the encoded length.
    std::vector<uint8_t> Coded(Rle_Max_Encoded(M.Sharp.size()));
    int32_t Len = 0;
    Rle_Encode(M.Sharp.data(), Coded.data(), static_cast<int32_t>(M.Sharp.size()), Len);
    W.Int(10).Int(static_cast<int32_t>(M.Sharp.size())).Int(Len).Raw(Coded.data(), Len);
  }
}

void Write_Spline(TRecord_Writer& W, TFloatPoint A, TFloatPoint B) {
  // The two tangent offsets are one third of B−A and one third of A−B; for A = (0,0) and B =
  // (90,0) they are (30,0) and (−30,0).
  W.Vector(A).Vector(B).Vector((B.X - A.X) / 3, (B.Y - A.Y) / 3);
  W.Vector((A.X - B.X) / 3, (A.Y - B.Y) / 3).Single(0).Single(0).Int(10).Byte(0).Byte(0).Zeros(32);
}

void Write_Spline_Object(TRecord_Writer& W, const TSpline_Object_Fixture& O) {
  // The ring runs around the mesh, so the warp leaves the mesh where it is.
  float L = 0, T = 0, R = 100, B = 200;
  if (!O.Mesh.Points.empty()) {
    // Seeding the bounds from the first point rather than the defaults keeps the box from always
    // including the origin.
    L = R = O.Mesh.Points[0].X;
    T = B = O.Mesh.Points[0].Y;
    for (const TFloatPoint& P : O.Mesh.Points) {
      L = std::min(L, P.X), R = std::max(R, P.X);
      T = std::min(T, P.Y), B = std::max(B, P.Y);
    }
  }
  Write_Spline(W, {L, T}, {R, T});
  Write_Spline(W, {R, T}, {R, B});
  Write_Spline(W, {R, B}, {L, B});
  Write_Spline(W, {L, B}, {L, T});
  W.Int(10).Int(10).String(O.Name).Byte(O.Solid).Small_Int(0).Byte(0).Byte(0);
  W.String(O.Mesh_File).Int(1);
  // With End_Appearance set, the object ends right after an empty texture slot, and no UV, mesh
  // sections or layer settings follow.
  if (O.End_Appearance) {
    W.Int(-1).Int(0).Single(0).Int(-1).String("");
    return;
  }
  W.Int(-1).Int(0).Single(0).Int(O.Texture_Index).String(O.Texture_Name).Byte(0);
  // UV is written element by element with no count in front.
  for (float V : O.UV) W.Single(V);
  Write_Mesh_Sections(W, O.Mesh);
  W.Int(-1).String("").Single(0.01f).Single(4).Single(-2).Int(O.Layer).Int(0);
  W.Byte(O.Vuxters_Fly_Through).Byte(O.Particles_Fly_Through).Zeros(22);
}

void Write_Water(TRecord_Writer& W, const TWater_Fixture& F) {
  // The two colours here and the two on the later line are fixed; the fixture does not set them.
  W.Single(F.Seed_X).Single(F.Surface_Y).Color(0x96823737u).Color(0xDC500F0Fu);
  W.Int(F.Layer).Byte(F.Acid).Int(static_cast<int32_t>(F.Outline.size()));
  for (const TFloatPoint& P : F.Outline) W.Vector(P);
  W.Int(F.Columns);
  for (int32_t I = 0; I < F.Columns; ++I)
    W.Int(0).Int(I).Single(0).Single(0).Single(10).Single(10).Int(I - 1).Int(I + 1);
  W.Int(F.Spouts);
  for (int32_t I = 0; I < F.Spouts; ++I) {
    W.Vector(F.Seed_X, F.Surface_Y + 20).Single(1).Single(0.3f).Single(0).Single(1);
    W.Byte(0xDE).Single(0.05f).Zeros(11);
  }
  W.Color(0x96E69B9Bu).Color(0x4B646464u).Int(F.Materials);
  for (int32_t I = 0; I < F.Materials; ++I) Write_Material(W, {});
  W.Byte(0);
  // When Acid_Strength is set, a marker byte and the fixed value 2.5 follow; otherwise a single
  // zero byte is written.
  if (F.Acid_Strength)
    W.Byte(0xCA).Single(2.5f);
  else
    W.Byte(0);
  W.Color(0).Zeros(2);
}

void Write_Wind(TRecord_Writer& W, const TWind_Fixture& F) {
  W.Vector(F.Origin).Vector(F.Target).Single(F.Spread).Single(F.Power).Single(F.Min_Distance);
  W.Byte(F.Radial).Int(F.Layer);
  W.Byte(0).Byte(0).Int(0).Int(0);
  // The marker byte is non-zero only when Link is 0 or more, but the Link value itself is written
  // in both cases.
  W.Byte(F.Link >= 0 ? 'o' : 0).Int(F.Link);
  W.String("").Byte(0).Int(0).Int(0).Byte(F.Boost_Switch).Byte(F.Starts_Off);
  W.Byte(F.Pushes_Particles).Byte(F.Follows_Player).Byte(F.Carry_Switch).Byte(F.Ignores_Figures);
  W.String(F.Quest_Name).Byte(0xDE).Single(F.Friction).Zeros(3);
}

void Write_Light(TRecord_Writer& W, const TLight_Fixture& L) {
  // Every light shares the same colour, height and trailing values; only the radius, position and
  // optional Boost come from the fixture.
  W.Single(L.Radius).Float_Color({1, 0.5f, 0.25f, 1}).Single(128);
  W.Single(L.X).Single(L.Y).Single(0).Single(1).Int(-1).Int(1);
  W.Byte(1).Int(100).Int(50).Int(2).Color(0xFF0000FFu).Color(0xFF00FF00u);
  // A negative Boost writes a lone zero byte in place of the marker and the index.
  if (L.Boost >= 0)
    W.Byte(0xC8).Int(L.Boost);
  else
    W.Byte(0);
  W.Byte(1).Byte(0xDE).Byte(1);
  for (int I = 0; I < 9; ++I) W.Int(I * 10);
  W.Zeros(4);
}

void Write_Boost(TRecord_Writer& W, const TBoost_Fixture& B) {
  W.Int(B.Kind).Int(B.Respawn_Time).Int(B.Duration).Int(0).Int(0).Int(B.Score).Int(B.Show_Mode);
  // With_Light is written as 1 or 0, and when it is set a default light record follows
  // immediately.
  W.String(B.Voice_Line).Byte(B.Carried).Color(Color_White).Int(B.With_Light ? 1 : 0);
  if (B.With_Light) Write_Light(W, {});
  W.Int(B.Uses).String(B.Sound_Name).Int(0).Byte(B.Starts_Invisible).Color(Color_White).Single(0);
  W.String("").Int(0).String(B.Gate_Target);
  W.Byte(0).Int(0).Small_Int(999).Int(3).Int(4).Small_Int(0).Zeros(4);
  // Params goes out as a length followed by its raw bytes, and Objects as a count followed by
  // ints.
  W.Byte(1).Int(static_cast<int32_t>(B.Params.size())).Raw(B.Params);
  W.Int(static_cast<int32_t>(B.Objects.size()));
  for (int32_t O : B.Objects) W.Int(O);
}

void Write_Emitter(TRecord_Writer& W, const TEmitter_Fixture& E) {
  W.Vector(E.Position).Vector(E.Direction).Single(E.Size_Min).Single(E.Size_Max);
  W.Single(E.Angle_Spread).Single(E.Speed_Spread);
  W.Color(E.Start_Colour).Color(E.End_Colour).Byte(0).Int(E.Interval).Int(E.Random_Interval).Byte(100);
  W.Int(E.Bounces).Single(E.Impact).Single(0).Single(E.Bounce_Min_Speed).Single(E.Bounce_Max_Speed);
  W.Single(0).String(E.Texture).Byte(0);
  W.Single(E.Bounce_Loss).Byte(E.Fade_Out).Single(E.Gravity).Single(0).Byte(E.Tracker).Byte(0);
  W.Vector(E.Size).Single(E.Damping);
  W.Byte(1).Int(E.Burst_Count).Int(E.Spline_Object).Byte(0).Single(10).Byte(0).Byte(0).Byte(0);
  W.Byte(0).Byte(0).Byte(222).Single(0.4f).Zeros(5).Byte(E.Tracker_Random_Start).Int(E.Layer);
  W.Byte(0).Byte(199);
  W.String("").String("").String("").Byte(0).Byte(E.Wind_Flag).Byte(0).Single(0).Byte(0).String("");
  W.Small_Int(0).Byte(0);
  // Optional emitter values share one pattern: a non-zero marker byte and then the value, or a
  // lone 0. Wind_Factor 0.5 gives 222 and 0.5, while a negative factor gives just 0.
  if (E.Wind_Factor >= 0)
    W.Byte(222).Single(E.Wind_Factor);
  else
    W.Byte(0);
  W.Byte(0);
  // An area adds marker 191 and then every Area float, with no count.
  if (E.Has_Area) {
    W.Byte(191);
    for (float A : E.Area) W.Single(A);
  } else {
    W.Byte(0);
  }
  W.Byte(0).Byte(0).Byte(0).Int(0);
  W.Small_Int(10101).String(E.Name).Byte(E.Only_Linked_Wind).Byte(E.Ignores_Following_Winds);
  W.String("").Byte(0);
  // Only −1 means no source; any other value, including other negatives, is written behind marker
  // 234.
  if (E.Source_Index != -1)
    W.Byte(234).Int(E.Source_Index);
  else
    W.Byte(0);
  W.Small_Int(11011).Byte(0).Single(E.Threshold).Single(0).Single(0).Int(0).Small_Int(0).String("");
  W.Byte(0).Byte(0);
}

void Write_Quest(TRecord_Writer& W, const TQuest_Fixture& Q) {
  W.String(Q.Name).Int(Q.Figure_Number).Int(static_cast<int32_t>(Q.Kind_Block.size()));
  // The byte after the kind block is 1 exactly when prerequisites exist; the prerequisite count
  // follows either way.
  W.Raw(Q.Kind_Block).Byte(Q.Start_With_Level).Byte(Q.Prerequisites.empty() ? 0 : 1);
  W.Int(static_cast<int32_t>(Q.Prerequisites.size()));
  for (const std::string& P : Q.Prerequisites) W.String(P);
  // Speeches use marker 0x9B with a count, and each speech's object and figure use the same
  // marker, or a lone 0 when negative.
  if (Q.Speeches.empty()) {
    W.Byte(0);
  } else {
    W.Byte(0x9B).Int(static_cast<int32_t>(Q.Speeches.size())).Zeros(16);
    for (const TSpeech_Fixture& S : Q.Speeches) {
      W.String(S.Anim);
      if (S.Object >= 0)
        W.Byte(0x9B).Int(S.Object);
      else
        W.Byte(0);
      W.Byte(S.On_Start).Byte(S.On_Finish).Byte(0).Byte(S.After_Previous);
      if (S.Figure >= 0)
        W.Byte(0x9B).Int(S.Figure);
      else
        W.Byte(0);
      W.String(S.Then_Start).Zeros(10);
    }
  }
  W.Byte(0);
  W.Small_Int(10101).Int(static_cast<int32_t>(Q.Show.size()));
  for (int32_t B : Q.Show) W.Int(B);
  W.Byte(0).Byte(0).Byte(0).Int(Q.System).Byte(0).Small_Int(0).Int(Q.Score).Zeros(3).Zeros(5);
}

void Write_Group(TRecord_Writer& W, const TGroup_Fixture& G) {
  W.String(G.Name);
  // The four index lists are written in this fixed order, each as a count followed by its ints.
  for (const std::vector<int32_t>* L : {&G.Objects, &G.Waters, &G.Winds, &G.Boosts}) {
    W.Int(static_cast<int32_t>(L->size()));
    for (int32_t I : *L) W.Int(I);
  }
  W.Byte(G.Sky).Zeros(32);
}

std::vector<TFloatPoint> Square_Outline(float X, float Y, float Size) {
  return {{X, Y}, {X + Size, Y}, {X + Size, Y + Size}, {X, Y + Size}};
}

std::vector<uint8_t> Level_File_Bytes(const TLevel_Fixture& L) {
  TRecord_Writer W;
  // Each name has a one-byte length prefix, so it must be at most 255 bytes for the length to
  // match the bytes written.
  W.Byte(static_cast<uint8_t>(L.Name.size())).Raw(L.Name.data(), L.Name.size());
  W.Byte(static_cast<uint8_t>(L.Second_Name.size())).Raw(L.Second_Name.data(), L.Second_Name.size());
  W.Color(L.Sky_Colour);
  // An extended header starts with 111111.0, then the same two header floats and the extra fields;
  // a plain header has only the two floats.
  if (!L.Extended) {
    W.Single(L.Header_A).Single(L.Header_B);
  } else {
    W.Single(111111.0f).Single(L.Header_A).Single(L.Header_B).Int(L.Required_Count).Byte(0);
    W.Byte(L.Fixed_Camera).Vector(L.Fixed_Camera_Pos);
    // The gravity value appears only after 12321; otherwise a zero int takes the place of both.
    if (L.Has_Gravity)
      W.Int(12321).Single(L.Gravity);
    else
      W.Int(0);
    W.Byte(L.Player_Input_Off).Byte(0).Int(L.Bonus_Base).String(L.Extra_1).String(L.Extra_2);
    W.Int(static_cast<int32_t>(L.Help_Kinds.size()));
    for (int32_t K : L.Help_Kinds) W.Int(K);
    W.Zeros(32);
  }
  Write_Sky(W, L);
  Write_Layers(W, L);
  W.Int(static_cast<int32_t>(L.Objects.size()));
  for (const auto& O : L.Objects) Write_Spline_Object(W, O);
  W.Int(static_cast<int32_t>(L.Waters.size()));
  for (const auto& F : L.Waters) Write_Water(W, F);
  W.Int(0).Int(static_cast<int32_t>(L.Winds.size()));
  for (const auto& F : L.Winds) Write_Wind(W, F);
  // Without Further, the file ends after the winds, and none of the tagged sections below are
  // written.
  if (!L.Further) return W.Data;

  // The boost count shares its int with the flag bit 0x08000000, which is set exactly when the
  // sound-name list follows the boosts.
  uint32_t Word = static_cast<uint32_t>(L.Boosts.size());
  if (!L.Boost_Sounds.empty()) Word |= 0x08000000u;
  W.Int(static_cast<int32_t>(Word));
  for (const auto& B : L.Boosts) Write_Boost(W, B);
  if (!L.Boost_Sounds.empty()) {
    W.Int(static_cast<int32_t>(L.Boost_Sounds.size()));
    for (const auto& N : L.Boost_Sounds) W.String(N);
    W.Zeros(32);
  }
  // Each tagged section below always writes its tag but writes its body only for one value (1,
  // 4444, 1010, 1515, 1212, 1313, 110011), so any other tag leaves the body out.
  W.Int(L.Lights_Tag);
  if (L.Lights_Tag == 1) {
    // The count of Lights comes first, but the Default_Lights records are written before the
    // Lights themselves.
    W.Byte(1).Int(static_cast<int32_t>(L.Lights.size())).Zeros(20);
    W.Int(static_cast<int32_t>(L.Default_Lights.size()));
    for (const auto& Li : L.Default_Lights) Write_Light(W, Li);
    W.Zeros(28);
    for (const auto& Li : L.Lights) Write_Light(W, Li);
    W.Zeros(32);
  }
  W.Int(static_cast<int32_t>(L.Builtins.size()));
  for (const auto& M : L.Builtins) Write_Material(W, M);
  W.Int(L.Figures_Tag);
  if (L.Figures_Tag == 4444) Write_Figures(W, L.Figures);
  W.Int(L.Weather_Tag);
  if (L.Weather_Tag == 1010) {
    W.Int(300).Int(L.Weather_Emit).Single(1).Single(2).Int(100).Int(200).Color(0xC0FFFFFFu);
    W.Int(0).Zeros(16).Single(0.5f).Single(0.25f).Color(Color_White).Zeros(20);
  }
  W.Int(L.Animations_Tag);
  if (L.Animations_Tag == 1515) {
    W.Int(L.Animations).Zeros(16);
    for (int32_t I = 0; I < L.Animations; ++I) Write_Spline_Anim(W);
  }
  W.Int(L.Fog_Tag);
  if (L.Fog_Tag == 1212) {
    W.Byte(L.Fog.On);
    for (float F : L.Fog.Sheet) W.Single(F);
    W.Float_Color(L.Fog.Colour).Int(L.Fog.Layer).String(L.Fog.Texture);
    Write_Material(W, {});
    W.Byte(0).Zeros(15);
  }
  W.Int(static_cast<int32_t>(L.Emitters.size()));
  for (const auto& E : L.Emitters) Write_Emitter(W, E);
  W.Int(L.Quests_Tag);
  if (L.Quests_Tag == 1313) {
    W.Int(static_cast<int32_t>(L.Quests.size())).Int(0).Zeros(32);
    for (const auto& Q : L.Quests) Write_Quest(W, Q);
  }
  // 1010101 is always written. A short note adds 1010102 and its length twice, once as a byte and
  // once as an int, before the text; an empty note writes a zero int instead.
  W.Int(1010101);
  if (!L.Short_Note.empty()) {
    W.Int(1010102).Byte(static_cast<uint8_t>(L.Short_Note.size()));
    W.Int(static_cast<int32_t>(L.Short_Note.size())).Raw(L.Short_Note.data(), L.Short_Note.size());
    W.Zeros(16);
  } else {
    W.Int(0);
  }
  W.Zeros(24);
  W.Int(L.Sounds_Tag);
  if (L.Sounds_Tag == 110011) {
    W.Int(static_cast<int32_t>(L.Sounds.size()));
    for (const auto& S : L.Sounds) Write_Level_Sound(W, S);
  }
  // The replay name and auto-play flag are always written, padded with 27 zero bytes.
  W.String(L.Replay).Byte(L.Auto_Play).Zeros(27);
  // With Has_Groups, a selection group comes first, followed by the counted groups and 16 zero
  // bytes; otherwise only the 0 is written.
  W.Int(L.Has_Groups ? 1 : 0);
  if (L.Has_Groups) {
    Write_Group(W, L.Selection);
    W.Int(static_cast<int32_t>(L.Groups.size()));
    for (const auto& G : L.Groups) Write_Group(W, G);
    W.Zeros(16);
  }
  return W.Data;
}
