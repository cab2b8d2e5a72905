// The figure model: creation, materials, springs, shapes, placing and restarting, the figure
// record, and the level's figure list.
#include "world/Vuxter_u.h"

#include <algorithm>
#include <cmath>

#include "core/My_Geometry.h"
#include "render/Mesh_u.h"
#include "render/TexLib_u.h"
#include "sound/Sounds_u.h"
#include "world/Boosts_u.h"
#include "world/Vuxter_Voices.h"

using LD = long double;

// Springs_Changed runs first so even a fresh figure has its own version; the Speed_Max values of
// rows 1 and 2 are defaults that Load_From_Stream overwrites when a record carries roll data.
TVuxter::TVuxter(TWorld_Level* ALevel, TVuxtersMan* AMan, int32_t AFigure_Number, int32_t AId,
                 uint16_t AKey_Left, uint16_t AKey_Right, uint16_t AKey_Turbo,
                 uint16_t AKey_Action, uint16_t AKey_Jump)
    : Id(AId), Level(ALevel), Man(AMan) {
  Set_Err_Site(436001);
  Springs_Changed();
  Original = 1;
  Boosts = New_Held_Boosts(*this);
  Key_Left = AKey_Left;
  Key_Right = AKey_Right;
  Key_Turbo = AKey_Turbo;
  Key_Action = AKey_Action;
  Key_Jump = AKey_Jump;
  Area_Factor = 1.0f;
  Dead = 0;
  Visible = 1;
  Start_Group = Group = 1;
  Color = Color_White;
  Start_Figure = Figure_Number = AFigure_Number;
  Figure = std::make_unique<TVuxFigure>();
  Figure->Level = ALevel;
  Set_Material_Type(0);
  Roll_Sounds[1].Speed_Max = 40;
  Roll_Sounds[2].Speed_Max = 60;
}

// Release_References gets the figure's whole byte range, which covers addresses such as &Centre
// and &Acid_Audible handed to sounds in Vuxter_Voices.
TVuxter::~TVuxter() {
  // Sounds may follow this figure's centre or listen to its flags: its acid rumble ends with it,
  // and any other sound goes on where the figure was.
  if (Sound_Man) {
    Sound_Man->Free_Sound(Acid_Sound);
    Sound_Man->Release_References(this, sizeof *this);
  }
}

TVuxter_World* TVuxter::World() const { return Man ? Man->World : nullptr; }

namespace {
uint64_t Last_Springs_Version = 0;  // process-wide: no two states of any figures share one
}

// The counter is shared by all figures: the first call yields 1 and each later call a larger
// number.
void TVuxter::Springs_Changed() { Springs_Version = ++Last_Springs_Version; }

// A point's share of its material's constants.
static void Apply_Point_Constants(TVuxterVertex& P, const TMaterial_Constants& C) {
  Set_Err_Site(436002);
  P.Air_Gravity = C.Air_Gravity;
  P.Water_Gravity = C.Water_Gravity;
  P.Air_Drag = C.Air_Drag;
  P.Water_Drag = C.Water_Drag;
  P.Air_Roll = C.Air_Roll;
  P.Water_Roll = C.Water_Roll;
}

// Negative types become 0; types above 5 are stored but change no constants, and every type but
// the duck gives all points one column of constants.
void TVuxter::Set_Material_Type(int32_t Type) {
  Set_Err_Site(436003);
  if (Type < 0) Type = 0;
  Material_Type = Type;
  Figure->Material_Type = Type;
  if (Type > 5) return;
  if (Type != Material_Duck) {
    const TMaterial_Constants C = Material_Column(Type);
    for (auto& P : Points) Apply_Point_Constants(P, C);
    Elasticity = C.Elasticity;
    Settle = C.Settle;
    return;
  }
  // The duck floats upright: the bottom tenth of its rest shape takes heavier constants.
  Update_Bounds();
  // The split needs a rest shape with as many points as the live figure and some height; otherwise
  // the earlier constants, elasticity and settle stay.
  if (Figure->Point_Count != Point_Count || Point_Count == 0) return;
  float Min_Y = Figure->Points[0].Y, Max_Y = Min_Y;
  for (const auto& F : Figure->Points) Min_Y = std::min(Min_Y, F.Y), Max_Y = std::max(Max_Y, F.Y);
  if (Max_Y == Min_Y) return;
  const TMaterial_Constants Upper = Material_Column(Material_Duck, false);
  const TMaterial_Constants Lower = Material_Column(Material_Duck, true);
  for (int32_t i = 0; i < Point_Count; ++i) {
    // With rest Y from -50 to 50, a point at 40 gives C = 0.9 and takes the lower set, while one
    // at 30 gives 0.8 and the upper.
    const LD C = (LD(Figure->Points[i].Y) - Min_Y) / (LD(Max_Y) - Min_Y);
    const TMaterial_Constants& K = C < 0.9L ? Upper : Lower;
    Apply_Point_Constants(Points[i], K);
  }
  Elasticity = Upper.Elasticity;
  Settle = Upper.Settle;
}

// Shorter springs are stiffer: rest 20 with Elasticity 0.5 gives 40 / 20 * 0.5 = 1; a zero rest
// length, as in a point's spring to itself, gets 0.
float TVuxter::Spring_Stiffness(float Rest) const {
  Set_Err_Site(436004);
  if (Rest == 0) return 0;
  return static_cast<float>(40.0L / Rest * Elasticity);
}

// Every point gets a spring to every point, itself included, so N points hold N * N springs;
// Keep_Rest keeps the lengths and recomputes stiffness only, otherwise lengths are measured from
// the live shape.
void TVuxter::Build_Springs(bool Keep_Rest) {
  Set_Err_Site(436005);
  Springs_Changed();
  for (int32_t i = 0; i < Point_Count; ++i) {
    TVuxterVertex& P = Points[i];
    P.Springs.resize(Point_Count);
    for (int32_t j = 0; j < Point_Count; ++j) {
      TSpring& S = P.Springs[j];
      if (!Keep_Rest) {
        const LD DX = LD(Points[j].X) - P.X, DY = LD(Points[j].Y) - P.Y;
        S.Rest_Length = static_cast<float>(std::sqrt(DX * DX + DY * DY));
      }
      S.Stiffness = Spring_Stiffness(S.Rest_Length);
    }
  }
}

// Links the points into a closed ring: with N = 3, point 0 has Prev 2 and Next 1. Resize can move
// the points, so the links are rebuilt on each call, and N = 0 skips the loop and its modulo by
// zero.
void TVuxter::Set_Point_Count(int32_t N) {
  Set_Err_Site(436006);
  Springs_Changed();
  if (N < 0) N = 0;
  Points.resize(N);
  Point_Count = N;
  for (int32_t i = 0; i < N; ++i) {
    Points[i].Index = i;
    Points[i].Next = &Points[(i + 1) % N];
    Points[i].Prev = &Points[(i + N - 1) % N];
  }
}

// Area_Factor grows by the geometric mean of the factors, so 2 and 0.5 leave it unchanged; the
// rest-shape path touches only the shape record, while the live path scales about a fresh centre
// and remeasures rest lengths.
void TVuxter::Scale(bool Of_Rest_Shape, float SX, float SY) {
  Set_Err_Site(436007);
  Area_Factor = static_cast<float>(Area_Factor * std::sqrt(LD(SX) * SY));
  if (Of_Rest_Shape) {
    for (auto& F : Figure->Points) {
      F.X = static_cast<float>(LD(F.X) * SX);
      F.Y = static_cast<float>(LD(F.Y) * SY);
    }
    if (Figure->Point_Count > 0) Figure->Build_Springs();
    return;
  }
  Update_Centre();
  for (auto& P : Points) {
    P.X = static_cast<float>(Centre.X + (LD(P.X) - Centre.X) * SX);
    P.Y = static_cast<float>(Centre.Y + (LD(P.Y) - Centre.Y) * SY);
  }
  Build_Springs(false);
}

// Blend moves each spring toward the shape's values: rest 10 toward 20 with Blend 0.25 gives 12.5,
// and Blend 1 takes the shape's; when counts match and Force is false only texture coordinates
// change.
void TVuxter::Apply_Figure(bool Take_Texture, bool Force, float Blend) {
  Set_Err_Site(436008);
  TVuxFigure& F = *Figure;
  if (Take_Texture) {
    Texture = F.Texture;
    if (Texture && !Texture->Is_Loaded()) Texture->Load();
  }
  Set_Material_Type(F.Material_Type);
  const bool Same = F.Point_Count == Point_Count && !Force;
  if (!Same) {
    Springs_Changed();
    Area_Factor = 1.0f;
    if (F.Point_Count != Point_Count) {
      Set_Point_Count(F.Point_Count);
      for (auto& P : Points) P.Springs.resize(Point_Count);
    }
  }
  LD TU = 0, TV = 0;
  for (const auto& C : F.Tex_Coords) TU += C.X, TV += C.Y;
  if (!F.Tex_Coords.empty()) {
    Tex_Centre.X = static_cast<float>(TU / LD(F.Tex_Coords.size()));
    Tex_Centre.Y = static_cast<float>(TV / LD(F.Tex_Coords.size()));
  }
  // Only the first min(live, shape) points take coordinates and springs, and only the springs the
  // shape's row actually has.
  const int32_t N = std::min<int32_t>(Point_Count, F.Point_Count);
  for (int32_t i = 0; i < N; ++i) {
    TVuxterVertex& P = Points[i];
    if (i < int32_t(F.Tex_Coords.size())) {
      P.U = F.Tex_Coords[i].X;
      P.V = F.Tex_Coords[i].Y;
    }
    if (Same) continue;
    const auto& FS = F.Points[i].Springs;
    const int32_t M = std::min<int32_t>(N, int32_t(FS.size()));
    for (int32_t j = 0; j < M; ++j) {
      TSpring& S = P.Springs[j];
      S.Rest_Length = static_cast<float>(S.Rest_Length + (LD(FS[j].Rest_Length) - S.Rest_Length) * Blend);
      S.Stiffness = static_cast<float>(S.Stiffness + (LD(FS[j].Stiffness) - S.Stiffness) * Blend);
    }
  }
}

// Copies shape Number without moving the points, so Apply_Figure must follow, as Restart and the
// list loader do; an unknown number keeps the current shape yet still sets Figure_Number and
// clears Damage.
void TVuxter::Set_Figure(int32_t Number) {
  Set_Err_Site(436009);
  Figure_Number = Number;
  const TVuxFigure* Shape = Man && Man->Shapes ? Man->Shapes->Get(Number) : nullptr;
  if (Shape) {
    // As if the record were read into the figure's shape: what the record does not hold stays,
    // the skin material (the figure record's), and the face when the record has no face fields
    // (its picture also when the record names none).
    TVuxFigure Next = *Shape;
    Next.Level = Level;
    Next.Material = Figure->Material;
    Next.Tex_Bounds = Figure->Tex_Bounds;
    if (!Next.Face_Block || Next.Face_Texture_Name.empty()) {
      Next.Face_Texture_Name = Figure->Face_Texture_Name;
      Next.Face_Texture = Figure->Face_Texture;
    }
    if (!Next.Face_Block) {
      Next.Face_On = Figure->Face_On;
      Next.Face_Layer = Figure->Face_Layer;
      Next.Face_Size = Figure->Face_Size;
      Next.Face_Color = Figure->Face_Color;
      Next.Face_Material = Figure->Face_Material;
    }
    *Figure = std::move(Next);
  }
  Damage = 0;
}

// Places each point at (X, Y) plus its rest offset, points beyond the shape's count at (X, Y)
// itself; old positions equal the new ones and velocities, forces, water and glue state are
// cleared, so no motion carries over.
void TVuxter::Place_At(bool Set_Start, float X, float Y) {
  Set_Err_Site(436010);
  Blown_By_Player = 0;
  Struggle_Ticks = 0;
  if (Set_Start) Start_Pos = TFloatPoint{X, Y};
  // Restart clears Group_Parked before calling this, so a restarted figure also ends parked with
  // its group saved.
  Group_Parked = 1;
  Saved_Group = Group;
  Set_Material_Type(Material_Type);
  Apply_Figure(true, true, 1.0f);
  const int32_t N = std::min<int32_t>(Point_Count, Figure->Point_Count);
  for (int32_t i = 0; i < Point_Count; ++i) {
    TVuxterVertex& P = Points[i];
    const TFloatPoint R = i < N ? TFloatPoint{Figure->Points[i].X, Figure->Points[i].Y} : TFloatPoint{};
    P.X = static_cast<float>(LD(X) + R.X);
    P.Y = static_cast<float>(LD(Y) + R.Y);
    P.Old_X = P.X;
    P.Old_Y = P.Y;
    P.Force_X = P.Force_Y = P.Vel_X = P.Vel_Y = 0;
    P.In_Water = P.Was_In_Water = 0;
    P.Water = nullptr;
    P.Stuck = 0;
    P.Anchor_X = P.Anchor_Y = P.Anchor_Side_X = P.Anchor_Side_Y = 0;
    P.Release_Distance = P.Stick_Strength = 0;
  }
  Stuck_Count = Prev_Stuck_Count = 0;
  Update_Centre();
  Update_Bounds();
  Build_Springs(false);
  Update_Skin();
  Body_Angle = Prev_Body_Angle = 0;
  Prev_Centre = Centre;
}

// Order matters: the start shape is chosen and applied, then placed at Start_Pos without changing
// it, and only afterwards are the contact counts and play history cleared, since placing leaves
// them.
void TVuxter::Restart() {
  Set_Err_Site(436011);
  Dead = 0;
  Visible = 1;
  Burst_Pending = 0;
  Respawn_Ticks = 0;
  Hiccup_Ticks = 0;
  Hiccup_Countdown = 300;
  Area_Factor = 1.0f;
  Elapsed_Ticks = 0;
  Team = Start_Team;
  Group = Start_Group;
  Group_Parked = 0;
  Exit_Ticks = 0;
  Teleporting = 0;
  Idle_Ticks = Idle_Interval = 0;
  Score = 0;
  Taken_Ids.clear();
  Taken_Count = 0;
  Queued_Delay = 0;
  Queued_Anim = -1;
  Queued_Name.clear();
  Queued_Interrupt = Queued_Flag = 0;
  Acid_Proof = Start_Acid_Proof;
  Damage = 0;
  Damage_Burst = 0;
  for (TTween* T : {&Screen_Angle_Tween, &Gravity_Angle_Tween, &Play_Speed_Tween,
                    &Music_Speed_Tween, &Roll_Power_Tween, &Repulsion_Tween, &Braking_Tween,
                    &Hold_Tween})
    Clear_Tween(*T);
  Roll_Power_Tween.Current = Roll_Power_Tween.Start = Roll_Power_Tween.Target = 1;
  Reverse_Roll = 0;
  Face_Anim = -1;
  Held_Left = Held_Right = Held_Turbo = Held_Action = Held_Jump = 0;
  Pressed_Left = Pressed_Right = Pressed_Turbo = Pressed_Action = Pressed_Jump = 0;
  Released_Left = Released_Right = Released_Turbo = Released_Action = Released_Jump = 0;
  Action_Used = 0;
  Points_In_Water = 0;
  All_In_Water = Mostly_In_Water = Was_Mostly_In_Water = Any_In_Water = In_Acid = 0;
  Water = nullptr;
  Splash_Drops = Splash_Sound_Ticks = 0;
  Air = 6000;
  Boosts->Remove_All();
  Ouch_Cooldown = Voice_Cooldown = 0;
  Body_Angle = Prev_Body_Angle = Angle_Delta = 0;
  Morph_Ticks = 0;
  Set_Figure(Start_Figure);
  Apply_Figure(true, true, 1.0f);
  Place_At(false, Start_Pos.X, Start_Pos.Y);
  Contacts = Prev_Contacts = Roll_Sound_Ticks = 0;
  Forget_Play_History();
}

void TVuxter::Forget_Play_History() {
  Set_Err_Site(436012);
  // Each of these is read before it is next written: by the first move after the restart (the
  // contacts), by the first acid bite (its countdown), by the glue's sound and its draws from the
  // random table, or by a drop that meets the figure before it first moves (its speed).
  for (TVuxterVertex& P : Points) {
    P.Collided = P.Was_Collided = 0;
    P.Acid_Ticks = 0;
  }
  Unstick_Count = Unstick_Sound_Ticks = 0;
  Centre_Vel = TFloatPoint{};
}

// Fields are read in record order, so their order must stay; the colour has red and blue swapped,
// and skid and stick are clamped, 1.5 giving 1 and -0.2 giving 0.
void TVuxter::Load_From_Stream(TStream& S) {
  Set_Err_Site(436013);
  Start_Figure = Read_Int(S);
  Start_Pos.X = Read_Single(S);
  Start_Pos.Y = Read_Single(S);
  Color = Swap_RB(static_cast<TColor>(Read_Int(S)));
  Is_Player = Read_Byte(S);
  Record_Byte_B = Read_Byte(S);
  Record_Byte_A = Read_Byte(S);
  Start_Team = Team = Read_Int(S);
  Start_Group = Group = Read_Int(S);
  // NaN clamps to 0 as well.
  auto Unit = [](float V) { return V >= 0 ? std::min(V, 1.0f) : 0.0f; };
  Base_Skid = Unit(Read_Single(S));
  Base_Stick = Unit(Read_Single(S));
  Start_Acid_Proof = Acid_Proof = Read_Byte(S);
  Respawn_Delay = Read_Int(S);
  Respawn_Small = Read_Byte(S);
  Skin_Mode = Read_Byte(S);
  // XOR with 1: a stored 0 gives 1 and a stored 1 gives 0.
  Ignores_Winds = Read_Byte(S) ^ 1;
  if (Read_Byte(S) != 0) Read_Figure_Material(S, Figure->Material);
  uint8_t Tag[2];
  S.Read_Buffer(Tag, 2);
  // A little-endian tag of 2222 announces one roll-sound row per Roll_Sounds entry plus 4 bytes;
  // without it the two tag bytes are still consumed, and the 41 trailing bytes are skipped either
  // way.
  if (int16_t(Tag[0] | (Tag[1] << 8)) == 2222) {
    for (Roll_Sound& R : Roll_Sounds) {
      R.Sound_Id = Read_Int(S);
      R.Speed_Min = Read_Single(S);
      R.Speed_Max = Read_Single(S);
      R.Volume_Min = Read_Single(S);
      R.Volume_Max = Read_Single(S);
      R.Freq_Min = Read_Single(S);
      R.Freq_Max = Read_Single(S);
      // Intervals are ticks; a damaged record cannot ask for more than about three hours.
      R.Interval_Fast = std::clamp(Read_Int(S), -Max_Roll_Interval, Max_Roll_Interval);
      R.Interval_Slow = std::clamp(Read_Int(S), -Max_Roll_Interval, Max_Roll_Interval);
    }
    Skip_Bytes(S, 4);
  }
  Skip_Bytes(S, 41);
}

// True when another live figure of group Key has this centre in its bounds, its centre in these
// bounds, or an edge meeting this figure; both figures' Centre and Bounds must be current.
bool TVuxter::Overlaps_Group(int32_t Key) {
  Set_Err_Site(436014);
  if (!Man) return false;
  for (auto& Item : Man->Items) {
    TVuxter& O = *Item;
    // A figure that is dead and gone has stale bounds; it must not block a respawn.
    if (&O == this || O.Group != Key || O.Gone()) continue;
    if (Point_In_Rect(Centre, O.Bounds) || Point_In_Rect(O.Centre, Bounds)) return true;
    TFloatPoint Hit;
    for (int32_t i = 0; i < O.Point_Count; ++i) {
      const TVuxterVertex& P = O.Points[i];
      if (Edge_Hit_Point({P.Prev->X, P.Prev->Y}, {P.X, P.Y}, Hit)) return true;
    }
  }
  return false;
}

// Pts is closed, point 0 pairing with the last; each polyline edge whose box misses these bounds
// is skipped before it is tested against every figure edge.
bool TVuxter::Polyline_Crosses(const TFloatPoint* Pts, int32_t Count, const TFloatRect* Rect) {
  Set_Err_Site(436015);
  if (Rect && !Rects_Overlap(*Rect, Bounds)) return false;
  if (!Pts || Count < 2) return false;
  for (int32_t i = 0; i < Count; ++i) {
    const TFloatPoint& A = Pts[i];
    const TFloatPoint& B = Pts[i == 0 ? Count - 1 : i - 1];
    const TFloatRect R{std::min(A.X, B.X), std::min(A.Y, B.Y), std::max(A.X, B.X),
                       std::max(A.Y, B.Y)};
    if (!Rects_Overlap(R, Bounds)) continue;
    for (int32_t k = 0; k < Point_Count; ++k) {
      const TVuxterVertex& P = Points[k];
      if (Segments_Intersect(A, B, {P.Prev->X, P.Prev->Y}, {P.X, P.Y})) return true;
    }
  }
  return false;
}

void TVuxter::Add_Velocity(float DX, float DY) {
  Set_Err_Site(436016);
  for (auto& P : Points) P.Vel_X += DX, P.Vel_Y += DY;
}

void TVuxter::Add_Random_Velocity(float Spread, float DY, float DX) {
  Set_Err_Site(436017);
  for (auto& P : Points) {
    // Each axis gets its own draw, X before Y, so with Spread 0 the push is exactly (DX, DY); DY
    // precedes DX among the arguments.
    P.Vel_X = static_cast<float>(P.Vel_X + DX * (Spread * Random() + 1));
    P.Vel_Y = static_cast<float>(P.Vel_Y + DY * (Spread * Random() + 1));
  }
}

void TVuxter::Scale_Velocities(long double F) {
  Set_Err_Site(436018);
  for (auto& P : Points) {
    P.Vel_X = static_cast<float>(P.Vel_X * F);
    P.Vel_Y = static_cast<float>(P.Vel_Y * F);
  }
}

void TVuxter::Move_By(float DX, float DY) {
  Set_Err_Site(436019);
  for (auto& P : Points) P.X += DX, P.Y += DY;
}

// Rotates about the stored Centre, which must be current; Scale_About_Centre does the same and
// leaves the springs as they are.
void TVuxter::Rotate_By(float Angle) {
  Set_Err_Site(436020);
  for (auto& P : Points) {
    float X = P.X - Centre.X, Y = P.Y - Centre.Y;
    Rotate_XY(X, Y, Angle);
    P.X = X + Centre.X;
    P.Y = Y + Centre.Y;
  }
}

void TVuxter::Scale_About_Centre(float F) {
  Set_Err_Site(436021);
  for (auto& P : Points) {
    P.X = static_cast<float>(Centre.X + F * (LD(P.X) - Centre.X));
    P.Y = static_cast<float>(Centre.Y + F * (LD(P.Y) - Centre.Y));
  }
}

TVuxFigureCreator::TVuxFigureCreator()
    : Splines{TSpline::Create_Points(30, 0, -100, 100, 0, 30, 0, 0),
              TSpline::Create_Points(0, -30, 0, 200, 30, 0, -100, 100)} { Set_Err_Site(436022); }

// ---------------------------------------------------------------------------------------------
// The list

TVuxtersMan::TVuxtersMan(TWorld_Level* ALevel, TVuxter_World* AWorld, TFigure_Shapes* AShapes)
    : Level(ALevel), World(AWorld), Shapes(AShapes) { Set_Err_Site(436023); }

TVuxtersMan::~TVuxtersMan() { Clear(); }

// pop_back destroys figures from the last to the first before the selection is cleared.
void TVuxtersMan::Clear() {
  Set_Err_Site(436024);
  while (!Items.empty()) Items.pop_back();
  Selected = nullptr;
  Selected_Index = -1;
}

// The count is checked against the bytes left before any figure is made, so 10 figures need at
// least 870; each is then shaped and placed at its start, which Place_At stores again.
void TVuxtersMan::Load_From_Stream(TStream& S) {
  Set_Err_Site(436025);
  Clear();
  const int32_t N = Read_Int(S);
  // A figure record takes at least 87 bytes.
  if (N < 0 || int64_t(N) * 87 > S.Remaining()) throw EDataError("bad figure count");
  for (int32_t i = 0; i < N; ++i) {
    TVuxter* F = Add_Original();
    F->Load_From_Stream(S);
    F->Set_Figure(F->Start_Figure);
    F->Apply_Figure(true, true, 1.0f);
    F->Place_At(true, F->Start_Pos.X, F->Start_Pos.Y);
  }
}

int32_t TVuxtersMan::Original_Count() const {
  Set_Err_Site(436026);
  int32_t N = 0;
  for (auto& F : Items) N += F->Original ? 1 : 0;
  return N;
}

// N counts originals only, in list order: N = 0 gives the first original and a too large N gives
// null.
TVuxter* TVuxtersMan::Original_At(int32_t N) const {
  Set_Err_Site(436027);
  if (N < 0) return nullptr;
  for (auto& F : Items)
    if (F->Original && N-- == 0) return F.get();
  return nullptr;
}

// Inserted after the existing originals, so originals stay ahead of pieces, with the item count
// before insertion as Id; a held selection has its index searched anew, and the first figure added
// becomes selected.
TVuxter* TVuxtersMan::Add_Original() {
  Set_Err_Site(436028);
  const int32_t At = Original_Count();
  auto F = std::make_unique<TVuxter>(Level, this, 1, Count(), 0, 0, 0, 0, 0);
  F->Original = 1;
  TVuxter* R = F.get();
  Items.insert(Items.begin() + At, std::move(F));
  if (Selected) {
    Selected_Index = int32_t(std::find_if(Items.begin(), Items.end(),
                                          [&](auto& I) { return I.get() == Selected; }) -
                             Items.begin());
  } else {
    Set_Selected(At);
  }
  return R;
}

TVuxter* TVuxtersMan::Add_Piece() {
  Set_Err_Site(436029);
  Items.push_back(std::make_unique<TVuxter>(Level, this, 1, Count(), 0, 0, 0, 0, 0));
  Items.back()->Original = 0;
  return Items.back().get();
}

// The index is clamped, so 7 with five items selects item 4; an empty list clears the selection.
void TVuxtersMan::Set_Selected(int32_t Index) {
  Set_Err_Site(436030);
  if (Items.empty()) {
    Selected = nullptr;
    Selected_Index = -1;
    return;
  }
  Selected_Index = std::clamp(Index, 0, Count() - 1);
  Selected = Items[Selected_Index].get();
}

// Index 0 and out-of-range indices are ignored; deleting the selected figure selects whatever now
// holds that index, clamped, otherwise the selection's new index is searched.
void TVuxtersMan::Delete(int32_t Index) {
  Set_Err_Site(436031);
  if (Index <= 0 || Index >= Count()) return;
  if (Items[Index].get() == Selected) Selected = nullptr;
  Items.erase(Items.begin() + Index);
  if (!Selected) Set_Selected(Selected_Index);
  else Selected_Index = int32_t(std::find_if(Items.begin(), Items.end(),
                                             [&](auto& I) { return I.get() == Selected; }) -
                                Items.begin());
}

// Deletes from the back every item past the originals' count, relying on originals staying in
// front, then restarts those left.
void TVuxtersMan::Restart_All() {
  Set_Err_Site(436032);
  const int32_t Originals = Original_Count();
  for (int32_t i = Count() - 1; i >= Originals; --i) Delete(i);
  for (auto& F : Items) F->Restart();
}

void TVuxtersMan::Tick_All() {
  Set_Err_Site(436033);
  if (Items.empty()) return;
  Items[0]->Is_Player = 1;
  // By index: a tick may append pieces.
  for (int32_t i = 0; i < Count(); ++i) Items[i]->Tick();
}

// For the player a border hit replaces the grid hit outright; a figure hit then wins when nothing
// was hit yet or it is nearer on either axis alone, so from (0, 0) a hit at (20, 5) replaces one
// at (10, 50), with Segment null.
bool TVuxtersMan::Cast_Ray(float& HX, float& HY, TVuxter& Figure, TCollisionSegment*& Segment,
                           float X0, float Y0, float X1, float Y1) {
  Set_Err_Site(436037);
  Segment = nullptr;
  bool Hit = World && World->Grid_Segment_Hit(HX, HY, X0, Y0, X1, Y1, Segment);
  if (!Hit) Segment = nullptr;
  if (World && Figure.Is_Player) {
    float BX = HX, BY = HY;
    TCollisionSegment* BS = nullptr;
    if (World->Border_Hit(BX, BY, BS, X0, Y0, X1, Y1)) {
      HX = BX, HY = BY, Segment = BS, Hit = true;
    }
  }
  const TFloatPoint Start{X0, Y0}, End{X1, Y1};
  for (auto& Item : Items) {
    TVuxter& O = *Item;
    if (&O == &Figure || O.Group != Figure.Group || O.Dead) continue;
    TFloatPoint H;
    if (!O.Segment_Hit(Start, End, H)) continue;
    if (!Hit || std::fabs(LD(H.X) - X0) < std::fabs(LD(HX) - X0) ||
        std::fabs(LD(H.Y) - Y0) < std::fabs(LD(HY) - Y0)) {
      HX = H.X;
      HY = H.Y;
      Segment = nullptr;
      Hit = true;
    }
  }
  return Hit;
}

// Each start is tried in order against every other figure of the group; the first crossing sets
// Other and returns its start index, and -1 leaves Other unchanged.
int32_t TVuxtersMan::Find_Touched_Figure_Of(std::span<const TFloatPoint> Starts,
                                            const TFloatPoint& B, const TVuxterVertex& Mover,
                                            bool Push, TVuxter*& Other, TVuxter& Figure) {
  Set_Err_Site(436038);
  for (size_t S = 0; S < Starts.size(); ++S)
    for (auto& Item : Items) {
      TVuxter& O = *Item;
      if (&O == &Figure || O.Group != Figure.Group) continue;
      if (O.Edge_Crosses(Starts[S], B, Mover, Push)) {
        Other = &O;
        return int32_t(S);
      }
    }
  return -1;
}

// Uses the first point's air gravity: with Air_Gravity_Y positive and grid bottom 2000 the figure
// has left once its centre passes 3000, and an axis without gravity never counts.
bool TVuxtersMan::Has_Left_Level(const TVuxter& F) const {
  Set_Err_Site(436036);
  if (!World || F.Point_Count == 0) return false;
  const TFloatRect G = World->Grid_Bounds();
  const TVuxterVertex& P = F.Points[0];
  return (P.Air_Gravity_Y > 0 && LD(F.Centre.Y) > LD(G.Y2) + 1000) ||
         (P.Air_Gravity_Y < 0 && LD(F.Centre.Y) < LD(G.Y1) - 1000) ||
         (P.Air_Gravity_X > 0 && LD(F.Centre.X) > LD(G.X2) + 1000) ||
         (P.Air_Gravity_X < 0 && LD(F.Centre.X) < LD(G.X1) - 1000);
}
