// Soft-body figures: a closed ring of mass points, each joined to every other point by a spring,
// built from a rest shape read from the figure files. TVuxter is one figure, TVuxFigure its rest
// shape, TVuxtersMan the level's list of figures (the player's first, originals before the pieces
// of burst figures). The per-tick motion is TVuxter::Tick (Vuxter_Tick.cpp, Vuxter_Move.cpp).
//
// Coordinates are level units, y grows downwards, angles are radians. Fields are 32-bit floats;
// the simulation computes in long double and stores back at the fields' widths.
#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "core/Declars.h"
#include "render/Materials_u.h"
#include "world/Spline_u.h"
#include "world/Vuxter_World.h"

class TBoost;
class TBoosts;
class TWorld_Level;
class TVuxtersMan;
class TMyTexture;
class TMySound;
class TMultiMesh;
class TMesh_Skin_Figure;
class TFace_Anim;

// Material types.
enum : int32_t {
  Material_Vux = 0,
  Material_Balloon = 1,
  Material_Water = 2,
  Material_Cloth = 3,
  Material_Duck = 4,
  Material_Bubble = 5
};

// The eight constants of one material column of the physics settings.
struct TMaterial_Constants {
  float Air_Gravity, Air_Drag, Air_Roll, Water_Gravity, Water_Drag, Water_Roll, Elasticity, Settle;
};
// Column of Type (0..5) in the physics settings; for the duck, Bottom selects the set of the
// bottom tenth of the shape.
TMaterial_Constants Material_Column(int32_t Type, bool Bottom = false);
// Elasticity of the rest-shape springs of a figure shape of Type.
float Material_Elasticity(int32_t Type);

struct TSpring {
  float Rest_Length = 0;
  float Stiffness = 0;  // 40 / Rest_Length x elasticity; 0 for a rest length of 0
};

struct TFigurePoint {
  float X = 0, Y = 0;  // relative to the shape's centre
  std::vector<TSpring> Springs;
  float Rest_Angle = 0;  // angle of (X, -Y)
};

// The values of a material record as the writers of the tests give them.
struct TFigure_Material {
  int32_t Src_Blend = -1, Dest_Blend = -1, Color_Op = -1, Lighting = -1;
  uint8_t Kind = 222;
};
// A material record read into M (older records converted, the blend pair normalised).
void Read_Figure_Material(TStream& S, TMaterial& M);

// A rest shape.
class TVuxFigure {
 public:
  TWorld_Level* Level = nullptr;
  int32_t Material_Type = 0;
  int32_t Point_Count = 0;
  std::vector<TFigurePoint> Points;
  std::vector<TFloatPoint> Tex_Coords;
  int32_t Texture_Index = 0;
  std::string Texture_Name;  // replaces the indexed texture when not empty
  TMyTexture* Texture = nullptr;  // from the texture library, when there is one
  TFloatRect Tex_Bounds;
  TMaterial Material;  // the skin's
  std::string Face_Texture_Name;
  TMyTexture* Face_Texture = nullptr;
  uint8_t Face_On = 0;
  int32_t Face_Layer = 1;
  float Face_Size = 200.0f;
  TMaterial Face_Material = Unlit();
  TColor Face_Color = Color_White;
  uint8_t Face_Block = 0;  // the record read last held the face fields
  struct TTriangle {
    int16_t A, B, C;  // point indexes; -1 is the centre
  };
  std::vector<TTriangle> Triangles;
  int32_t Triangle_Count = 0;
  float Mean_Abs_X = 0, Mean_Abs_Y = 0;

  static TMaterial Unlit() {
    Set_Err_Site(436039);
    TMaterial M;
    M.Lighting = 0;
    return M;
  }

  // Centres the shape, builds its springs with the type's shape elasticity, the mean absolute
  // coordinates and the rest angles. Throws EDataError for a shape without points.
  void Build_Springs();
  // The figure-shape record. The counts are checked against the data left; a shape without
  // points, or a triangle index outside the shape, is refused with EDataError.
  void Load_From_Stream(TStream& S);
};

// Largest point count a figure shape may have: the spring table is quadratic in it.
inline constexpr int32_t Max_Figure_Points = 1024;

// Archive entry of a figure file: "Objects\Figures\" + number in at least four digits + ".vxs".
std::string Figure_File_Name(int32_t Number);

// Figure shapes by number, each figure file read once from the archives through the object
// library's reader (TMultiSelection::Load_Figure); shapes can also be put in directly.
class TFigure_Shapes {
 public:
  // The shape of Number, nullptr when its file is missing, holds no figure or is damaged
  // (remembered too).
  const TVuxFigure* Get(int32_t Number);
  void Put(int32_t Number, const TVuxFigure& Shape);
  void Clear() { Shapes.clear(); }
  int32_t Reads = 0;  // numbers looked up in the archives so far

 private:
  std::map<int32_t, std::unique_ptr<TVuxFigure>> Shapes;
};

// The level editor's music-speed bar: every step of a figure's tweens hands it 100 times the
// music-speed tween, truncated. Nothing reads it back; the game fills it (it does nothing while
// there is no editor window).
extern std::function<void(int32_t Position)> Music_Speed_Bar;

// The level editor's figure creator: two splines with fixed control points. Only the editor's
// overlay draws them, and the game never shows that overlay; the level owns one.
class TVuxFigureCreator {
 public:
  TVuxFigureCreator();
  TSpline Splines[2];
};

// The boosts a figure holds, as the figure asks about them; the boosts code implements it over
// the figure's list of held copies (New_Held_Boosts).
class THeld_Boosts {
 public:
  virtual ~THeld_Boosts() = default;
  virtual float Max_Skid() const = 0;
  virtual float Max_Stick() const = 0;
  virtual void Apply_Magnetizer(TVuxter& Figure) = 0;
  virtual void Tick(TVuxter& Figure, int32_t Ticks) = 0;
  virtual bool Holds_Kind(int32_t Kind) const = 0;
  virtual bool Holds_Carried() const = 0;
  virtual int32_t First_Kind() const = 0;  // kind of the first held copy, 0 for none
  virtual void Remove_All() = 0;
  // The first held Hiccup boost asks for hiccups on the jump key (its parameter byte 1).
  virtual bool Hiccups_Controlled() const = 0;
  virtual int32_t Secrets_Score() const = 0;  // held Secret boosts' scores
  // A held copy whose source is Source.
  virtual bool Holds_Copy_Of(const TBoost* Source) const = 0;
  // The held copies in their order, for the in-game display.
  virtual const TBoosts* Held_List() const = 0;
};

struct TVuxterVertex {
  float X = 0, Y = 0;
  float Old_X = 0, Old_Y = 0;
  float Force_X = 0, Force_Y = 0;
  float Vel_X = 0, Vel_Y = 0;
  float U = 0, V = 0;
  uint8_t In_Water = 0, Was_In_Water = 0;
  TWater* Water = nullptr;
  float Angle = 0;
  uint8_t Stuck = 0;
  float Anchor_X = 0, Anchor_Y = 0;
  float Anchor_Side_X = 0, Anchor_Side_Y = 0;
  float Release_Distance = 0;
  float Stick_Strength = 0;
  int32_t Acid_Ticks = 0;
  uint8_t Collided = 0, Was_Collided = 0;
  uint8_t Touched = 0, Was_Touched = 0;
  std::vector<TSpring> Springs;
  TVuxterVertex* Next = nullptr;
  TVuxterVertex* Prev = nullptr;
  int32_t Index = 0;
  float Water_Gravity_X = 0, Water_Gravity_Y = 0;
  float Air_Gravity_X = 0, Air_Gravity_Y = 0;
  float Air_Gravity = 0, Water_Gravity = 0, Air_Drag = 0, Water_Drag = 0, Air_Roll = 0,
        Water_Roll = 0;
};

struct TTween {
  float Current = 0, Start = 0, Target = 0;
  int32_t Remaining = 0, Total = 0;
};

// Largest roll-sound interval a figure record may give, in ticks either way.
inline constexpr int32_t Max_Roll_Interval = 1000000;

struct Roll_Sound {
  int32_t Sound_Id = 0;
  float Speed_Min = 5, Speed_Max = 80, Volume_Min = 0, Volume_Max = 100, Freq_Min = 80,
        Freq_Max = 120;
  int32_t Interval_Fast = 10, Interval_Slow = 70;
};

class TVuxter {
 public:
  TVuxter(TWorld_Level* Level, TVuxtersMan* Man, int32_t Figure_Number, int32_t Id,
          uint16_t Key_Left, uint16_t Key_Right, uint16_t Key_Turbo, uint16_t Key_Action,
          uint16_t Key_Jump);
  ~TVuxter();
  TVuxter(const TVuxter&) = delete;
  TVuxter& operator=(const TVuxter&) = delete;

  int32_t Id = 0;
  TMyTexture* Texture = nullptr;        // skin of the current shape
  TMyTexture* Morph_Texture = nullptr;  // skin before the running morph
  int32_t Score = 0;
  TWorld_Level* Level = nullptr;
  TVuxtersMan* Man = nullptr;
  int32_t Elapsed_Ticks = 0;
  int32_t Point_Count = 0;
  std::vector<TVuxterVertex> Points;
  int32_t Points_In_Water = 0;
  uint8_t All_In_Water = 0, Mostly_In_Water = 0, Was_Mostly_In_Water = 0, Any_In_Water = 0,
          In_Acid = 0;
  TWater* Water = nullptr;
  float Damage = 0;
  uint8_t Damage_Burst = 0;
  int32_t Air = 6000;
  int32_t Gurgle_Ticks = 0, Breath_Bubbles = 0;
  uint8_t Is_Player = 0;
  uint8_t Dead = 0, Visible = 1;
  int32_t Respawn_Ticks = 0, Respawn_Delay = 0;
  uint8_t Respawn_Small = 0;
  int32_t Exit_Ticks = 0, Exit_Total = 0;
  TFloatPoint Exit_Target;
  uint8_t Teleporting = 0;
  int32_t Teleport_Ticks = 0, Teleport_Half = 0, Teleport_Alpha = 0;
  TFloatPoint Teleport_Target;
  uint8_t Burst_Pending = 0;
  uint8_t Blown_By_Player = 0;
  uint8_t Original = 1;
  int32_t Start_Group = 1, Start_Team = 0;
  int32_t Group = 1, Team = 0;
  uint8_t Group_Parked = 0;
  int32_t Saved_Group = 0;
  float Skid = 0, Stick = 0;
  float Base_Skid = 0, Base_Stick = 0;
  uint8_t Record_Byte_A = 0, Record_Byte_B = 0;
  uint8_t Ignores_Winds = 0;
  TColor Color = Color_White;
  uint16_t Key_Left = 0, Key_Right = 0, Key_Turbo = 0, Key_Action = 0, Key_Jump = 0;
  uint8_t Held_Left = 0, Held_Right = 0, Held_Turbo = 0, Held_Action = 0, Held_Jump = 0;
  uint8_t Pressed_Left = 0, Pressed_Right = 0, Pressed_Turbo = 0, Pressed_Action = 0,
          Pressed_Jump = 0;
  uint8_t Released_Left = 0, Released_Right = 0, Released_Turbo = 0, Released_Action = 0,
          Released_Jump = 0;
  uint8_t Action_Used = 0;
  TFloatPoint Centre, Tex_Centre, Prev_Centre, Centre_Vel;
  float Body_Angle = 0, Prev_Body_Angle = 0, Angle_Delta = 0;
  TFloatRect Bounds;
  TTween Screen_Angle_Tween, Gravity_Angle_Tween, Play_Speed_Tween, Music_Speed_Tween,
      Roll_Power_Tween, Repulsion_Tween, Braking_Tween, Hold_Tween;
  int32_t Hold_Frames = 0;
  uint8_t Hold_Key_Cancels = 0;
  // Set by boosts and kept for them; no step of the figure reads them. Buck boosts toggle the
  // buck flag; a held Magnetizer hands over its two values (both 0 while none is held); a
  // Regenerator clears them.
  uint8_t Buck = 0;
  int32_t Magnet_Value = 0;
  uint8_t Magnet_Flag = 0;
  int32_t Hiccup_Ticks = 0, Hiccup_Countdown = 0, Hiccup_Max = 0;
  float Elasticity = 0, Settle = 0;
  float Area_Factor = 1.0f;
  uint8_t Reverse_Roll = 0;
  uint8_t Acid_Proof = 0, Start_Acid_Proof = 0;
  int32_t Material_Type = 0;
  std::unique_ptr<TVuxFigure> Figure;
  int32_t Figure_Number = 0;
  uint8_t Skin_Mode = 0;
  int32_t Morph_Ticks = 0, Morph_Total = 0;
  int32_t Start_Figure = 0;
  TFloatPoint Start_Pos;
  int32_t Stuck_Count = 0, Prev_Stuck_Count = 0;
  int32_t Contacts = 0, Prev_Contacts = 0;
  int32_t Triangles_Drawn = 0;
  std::unique_ptr<THeld_Boosts> Boosts;
  std::vector<int32_t> Taken_Ids;
  int32_t Taken_Count = 0;
  int32_t Splash_Drops = 0, Splash_Sound_Ticks = 0;
  int32_t Unstick_Count = 0, Unstick_Sound_Ticks = 0;
  int32_t Struggle_Ticks = 0;
  float Depth = 0;
  int32_t Face_Anim = -1;
  int32_t Voice_Cooldown = 0;
  int32_t Queued_Delay = 0;
  std::string Queued_Name;
  int32_t Queued_Anim = -1;
  uint8_t Queued_Interrupt = 0, Queued_Flag = 0;
  int32_t Idle_Ticks = 0, Idle_Interval = 0;
  int32_t Acid_Sound = 0, Unstick_Sound = 0;
  int32_t Ouch_Cooldown = 0;
  int32_t Roll_Sound_Ticks = 0;
  Roll_Sound Roll_Sounds[3];

  // Which springs the points hold: a number of its own for every state of them, taken afresh by
  // every routine that writes a point's springs or changes the point count (Springs_Changed), so
  // the spring step knows its tables are current without comparing the springs.
  uint64_t Springs_Version = 0;
  void Springs_Changed();

  // Model (Vuxter_u.cpp).
  void Set_Material_Type(int32_t Type);
  float Spring_Stiffness(float Rest) const;
  void Build_Springs(bool Keep_Rest);
  void Set_Point_Count(int32_t N);
  void Scale(bool Of_Rest_Shape, float SX, float SY);
  void Place_At(bool Set_Start, float X, float Y);
  // The level restart: the figure as the level file gave it, at its start.
  void Restart();
  // Clears what the figure carries over from play before a restart and would read again before
  // writing it (contact flags, acid countdowns, the glue-sound counters, the centre's speed), so
  // a level restarted after play runs as one freshly loaded and a replay plays back exactly.
  void Forget_Play_History();
  void Apply_Figure(bool Take_Texture, bool Force, float Blend);
  void Set_Figure(int32_t Number);
  void Load_From_Stream(TStream& S);
  bool Overlaps_Group(int32_t Key);
  bool Polyline_Crosses(const TFloatPoint* Pts, int32_t Count, const TFloatRect* Rect);
  bool Holds_Carried_Boost() const { return Boosts->Holds_Carried(); }
  void Add_Velocity(float DX, float DY);
  void Add_Random_Velocity(float Spread, float DY, float DX);
  void Scale_Velocities(long double F);  // one extended multiply per velocity
  void Move_By(float DX, float DY);
  void Rotate_By(float Angle);
  void Scale_About_Centre(float F);
  bool Alive() const { return !Dead; }
  bool Gone() const { return Dead && !Visible; }
  TVuxter_World* World() const;

  // Physics step (Vuxter_Tick.cpp, Vuxter_Move.cpp).
  // One 10 ms tick; a living figure draws exactly one value at each of its ten check points.
  void Tick();
  // Moves point I by (DX, DY) against the segments and the other figures of its group; leaves
  // in (DX, DY) the motion still to be done (a slide along a segment).
  void Move_Point(int32_t I, float& DX, float& DY);
  // Clamps the impulse to length 10, eases and reverses it in place, adds it to every point.
  void Share_Impulse(int32_t Point, float& IX, float& IY);
  // A point's gravity (its water or air gravity step x Gravity_Factor) and drag; nothing with a
  // factor of 0.
  void Apply_Gravity_And_Drag(TVuxterVertex& P, float Gravity_Factor);
  // Gravity steps of every point, turned by the gravity angle tween (degrees).
  void Update_Gravity_Vectors();
  void Update_Centre();  // mean of the points; unchanged without points
  void Update_Bounds();
  void Update_Rotation();  // body angle from up to five sampled points against the rest shape
  // Whether the box of segment A-B meets Bounds (touching edges count).
  bool Meets_Bounds(const TFloatPoint& A, const TFloatPoint& B) const {
    return std::min(A.X, B.X) <= Bounds.X2 && std::max(A.X, B.X) >= Bounds.X1 &&
           std::min(A.Y, B.Y) <= Bounds.Y2 && std::max(A.Y, B.Y) >= Bounds.Y1;
  }
  // A moving point of another figure against this outline: the nearest crossing, moved 0.1 off
  // the edge; the struck edge gives way a quarter of the motion. The two outline queries are
  // inline up to their bounds test: the figures asked mostly lie far from the motion.
  bool Segment_Hit(const TFloatPoint& Start, const TFloatPoint& End, TFloatPoint& Hit) {
    return Meets_Bounds(Start, End) && Segment_Hit_Outline(Start, End, Hit);
  }
  // Whether A-B crosses the outline; with Push, an outline point inside (A, B, Mover) pushes
  // this figure away from the mover.
  bool Edge_Crosses(const TFloatPoint& A, const TFloatPoint& B, const TVuxterVertex& Mover,
                    bool Push) {
    return !Gone() && Meets_Bounds(A, B) && Edge_Crosses_Outline(A, B, Mover, Push);
  }
  // The two queries past their bounds tests.
  bool Segment_Hit_Outline(const TFloatPoint& Start, const TFloatPoint& End, TFloatPoint& Hit);
  bool Edge_Crosses_Outline(const TFloatPoint& A, const TFloatPoint& B, const TVuxterVertex& Mover,
                            bool Push);
  // The later point of the first outline edge A-B crosses, with the crossing in Hit.
  TVuxterVertex* Edge_Hit_Point(const TFloatPoint& A, const TFloatPoint& B, TFloatPoint& Hit);
  // A rising bubble: the first crossed edge whose points are both under water is pushed.
  bool Push_Outline_Edge(const TFloatPoint& A, const TFloatPoint& B, float Strength);
  // A drop against the outline: bites, a push when faster than the figure, and the drop's
  // bounce. False when it does not meet the outline.
  bool Collide_Particle(TFigure_Drop& Particle);
  // A player point touched Segment: the boost of the segment's object may react.
  void Touch_Segment(TCollisionSegment* Segment);

  // Control, tweens, morph and death steps the tick calls (Vuxter_Control.cpp).
  void Set_Tween(TTween& T, bool Relative, int32_t Frames, float Target);
  static void Clear_Tween(TTween& T);
  bool Step_Tween(TTween& T);
  void Step_Tweens();
  void Release_Glue();
  void Brake_And_Hold();
  void Struggle_And_Hiccups();
  void Breathe();
  // The player's keys for this tick from the key tables, the joystick and the mouse (or from
  // the replay), recorded when they changed.
  void Read_Input();
  // The keys held this tick; each press and release is a change from the keys the figure held
  // when it last took them (a restart clears those), so a replay, which holds only the keys
  // held, gives the same edges as live play.
  void Take_Keys(bool Left, bool Right, bool Turbo, bool Action, bool Jump);
  void Morph_To_Figure(bool Start);
  void Damage_Point(int32_t I, float F);
  void Roll();

  // Drawing (Vuxter_Draw.cpp). The skin is a mesh rebuilt from the points after every move.
  std::unique_ptr<TMultiMesh> Skin;
  std::unique_ptr<TMesh_Skin_Figure> Skin_Source;  // what the skin mesh reads of this figure
  void Draw();
  void Draw_Skin(TMyTexture* Tex, TColor Colour);
  void Draw_Glue_Threads();
  void Draw_Face();
  void Update_Skin();
  // The skin texture now: held Acid Coat or Diver, the face animation's frame, else Texture,
  // with the name substitutions of figures that wear another figure's frames.
  TMyTexture* Current_Texture() const;
  // Point_Count + 1 entries: each point's texture coordinates, the centre's last.
  void Skin_Texture_Coords(std::vector<TFloatPoint>& Coords) const;
  void Mouth_Point(TFloatPoint& P) const;

  // Voices and sounds (Vuxter_Voices.cpp).
  TFace_Anim* Face = nullptr;  // the face animation playing or last played
  bool Acid_Audible = false;   // the acid rumble sounds while the figure is in acid
  // A voice line with its face animation (false when only the sample, or nothing, played).
  bool Say(const std::string& Name, bool Interrupt = false, int32_t Delay = 0, bool Flag = false);
  // Face animation "Animations\NNNN.vxs".
  bool Play_Animation(int32_t Number, bool Interrupt = false, int32_t Delay = 0,
                      bool Flag = false);
  bool Play_Named_Animation(const std::string& Name, bool Interrupt, bool Flag);
  void Stop_Animation();
  void Stop_Face() { Stop_Animation(); }
  bool Voice_Blocked();
  void Tick_Voices();
  void Contact_Voices(TVuxter& Other);
  void Speed_Voices();
  void Update_Sounds();
  // A one-shot placed at the centre when the centre is within Range of the listener (below 0:
  // the sample's own range); none without a sound manager, out of range or for an unknown
  // sample. Not started: the caller sets it up and starts it.
  TMySound* Sound_At_Centre(const std::string& Name, float Range) const;

  // Control, held boosts, score and death (Vuxter_Input.cpp, Vuxter_Death.cpp).
  void Tween_Gravity_Angle(bool Relative, int32_t Frames, float Target);
  void Tween_Screen_Angle(bool Relative, int32_t Frames, float Target);
  void Tween_Play_Speed(bool Relative, int32_t Frames, float Target);
  void Tween_Music_Speed(bool Relative, int32_t Frames, float Target);
  void Tween_Roll_Power(bool Relative, int32_t Frames, float Target);
  void Tween_Braking(bool Relative, int32_t Frames, float Target);
  void Tween_Repulsion(bool Relative, float Target);
  void Set_Hiccups(int32_t Ticks, bool Add, bool Quick);
  void Hiccup(float Strength);
  void Start_Exit(const TFloatPoint& Target);
  void Start_Teleport(const TFloatPoint& Target);
  void Add_Score(int32_t Points);
  int32_t Time_Bonus() const;
  int32_t Secrets_Score() const;
  int32_t Total_Score() const;
  bool Has_Default_Keys() const;
  void Add_Taken_Id(int32_t Value);
  bool Is_Squeezed() const;
  void Ouch();
  // Builds this figure as piece K of N of Source (an arc of its outline closed through its
  // centre); Dir returns the arc's outward direction.
  void Make_Piece(const TVuxter& Source, int32_t K, TFloatPoint& Dir, int32_t Material,
                  int32_t N);

 private:
  // Calls into the world that may change anything of the figure (a boost reacting to a touched
  // segment); the move step reads its points afresh after one.
  uint32_t World_Reactions = 0;
  void Contact(TVuxterVertex& I, TVuxterVertex& N, TVuxter& Other, float& DX, float& DY);
  void Segment_Response(TVuxterVertex& I, TCollisionSegment* Segment, const TFloatPoint& H,
                        const TFloatPoint& H0, const TFloatPoint& T, float& DX, float& DY);
  // What a hit does to point Index after the touched segment's reaction: contact with a figure
  // beside it, or the segment's stop or slide, then the glue.
  void Hit_Response(int32_t Index, TCollisionSegment* Segment, const TFloatPoint& H,
                    const TFloatPoint& H0, const TFloatPoint& T, float& DX, float& DY);
  void Water_Step();
  void Outline_Check();
  void Springs_Step();
  void Springs_Step_All_Pairs(long double Factor);
  // Step 14: every point moved in ring order, each move followed by the sharing of every
  // collided point's impulse.
  void Move_Points();
};

// Linear value along a segment at H between the values at its two ends.
float Segment_Value(const TCollisionSegment& S, const TFloatPoint& H, float At_A, float At_B);

class TVuxtersMan {
 public:
  explicit TVuxtersMan(TWorld_Level* Level, TVuxter_World* World = nullptr,
                       TFigure_Shapes* Shapes = nullptr);
  ~TVuxtersMan();

  TWorld_Level* Level = nullptr;
  TVuxter_World* World = nullptr;   // the level's services
  TFigure_Shapes* Shapes = nullptr;  // figure shapes by number
  std::vector<std::unique_ptr<TVuxter>> Items;
  int32_t Count() const { return static_cast<int32_t>(Items.size()); }
  TVuxter* Selected = nullptr;
  int32_t Selected_Index = -1;

  TVuxter* operator[](int32_t I) const { return Items[I].get(); }
  void Clear();
  void Load_From_Stream(TStream& S);
  TVuxter* Add_Original();
  TVuxter* Add_Piece();
  int32_t Original_Count() const;
  TVuxter* Original_At(int32_t N) const;
  void Set_Selected(int32_t Index);
  void Delete(int32_t Index);
  void Restart_All();
  void Tick_All();

  // Drawing (Vuxter_Draw.cpp): every figure in list order; the faces lying on a layer (true
  // when any was drawn); the figures in front of the world (none).
  void Draw_All();
  bool Draw_Faces(int32_t Layer_Key);
  void Draw_Front() { Set_Err_Site(436040); }
  // The face animations of the level's frame-animation manager; nil: figures have none.
  class TFace_Anim_Source* Face_Anims = nullptr;

  // The figures' part of the level's ray cast: the nearest hit of a moving point of Figure
  // against the grid, then against the outlines of the other living figures of its group.
  bool Cast_Ray(float& HX, float& HY, TVuxter& Figure, TCollisionSegment*& Segment, float X0,
                float Y0, float X1, float Y1);
  // The first other figure of Figure's group whose outline the segment A-B crosses.
  bool Find_Touched_Figure(const TFloatPoint& A, const TFloatPoint& B, const TVuxterVertex& Mover,
                           bool Push, TVuxter*& Other, TVuxter& Figure) {
    return Find_Touched_Figure(std::span(&A, 1), B, Mover, Push, Other, Figure) == 0;
  }
  // The same for segments from each of Starts to B, the starts tried in turn (a moving point's
  // two neighbours): the index of the start whose segment found Other, -1 when none did.
  // A lone figure touches none: that is told without a call.
  int32_t Find_Touched_Figure(std::span<const TFloatPoint> Starts, const TFloatPoint& B,
                              const TVuxterVertex& Mover, bool Push, TVuxter*& Other,
                              TVuxter& Figure) {
    return Items.empty() || (Items.size() == 1 && Items[0].get() == &Figure)
               ? -1
               : Find_Touched_Figure_Of(Starts, B, Mover, Push, Other, Figure);
  }
  int32_t Find_Touched_Figure_Of(std::span<const TFloatPoint> Starts, const TFloatPoint& B,
                                 const TVuxterVertex& Mover, bool Push, TVuxter*& Other,
                                 TVuxter& Figure);
  // The figure has left the level past the grid in the direction its gravity pulls.
  bool Has_Left_Level(const TVuxter& Figure) const;
  // The deaths of the level tick (air, squeeze, prick, damage, leaving the level), before the
  // figures move; a dead player arms a restart of the level.
  void Check_Deaths();
  void Kill(TVuxter& Figure, const std::string& Sound_Name);
  void Burst(TVuxter& Figure, int32_t Pieces, int32_t Kind);
};
