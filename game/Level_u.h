// One loaded level: the world with all its objects, the level's game state and its view. The
// level creates and owns every manager and object list of its world, reads the level file
// section by section (each section through the code that owns the kind), turns the outlines of
// its solid scenery into collision segments with a grid over them, and keeps the camera.
//
// Level file (little-endian), in this order: the header; the sky; the layers; the spline
// objects; the waters; the winds; then, only when bytes remain, the boosts, the lights (tag 1),
// the built-in materials, the figures (tag 4444), the weather system (tag 1010), the spline
// animations (tag 1515), the fog (tag 1212), the placed emitters, the quests (tag 1313), a
// marker, the short note (1010102), 24 reserved bytes, the level sounds (tag 110011), the
// auto-play replay, and the object groups. A tag that does not match is consumed and its section
// left out.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/Declars.h"
#include "game/Level_Draw.h"
#include "game/Level_Menus.h"
#include "render/MDX_Frame.h"
#include "render/Render_Level.h"
#include "world/Fragments_u.h"
#include "world/Vuxter_World.h"
#include "world/World_Level.h"

class TMassFileStream;
class TVuxter;
class TVuxtersMan;
class TFigure_Shapes;
class TVuxFigureCreator;
struct TVuxterVertex;
class TParticleSystem;
class TParticleSystem_Manager;
class TMSky;
class TFog;
class TCameraEffects;
class TMultiSelection;
class TMultiMultiSelection;
class TLayers;
class TWater;
class TWind;
class TSplineObj;
class TBoost;
class TBoosts;
class TQuests;
class TLights;
class TLevelSound;
class TSplineAnimMan;
class TMaterialMan;
class TFrmAnimMan;
class TMaterial;
class TMesh;
class TAseFile;
class TMyBrush;

struct TReplayEvent {
  int32_t Tick = 0;
  int32_t Input_Bits = 0;  // 1 left, 2 right, 4 turbo, 8 jump
};

class TLevel : public TFrame_Level, public TRender_Level, public TWorld_Level {
 public:
  TLevel();
  ~TLevel() override;
  TLevel(const TLevel&) = delete;
  TLevel& operator=(const TLevel&) = delete;

  // --- state and header -----------------------------------------------------------------------
  uint8_t Running = 0;
  uint8_t Edit_View = 0;
  std::vector<TReplayEvent> Replay_Events;
  uint8_t Playing_Replay = 0;
  int32_t Last_Input_Bits = 0;
  uint8_t Replay_Mode = 0, Replay_Paused = 0;
  uint8_t Auto_Play_Replay = 0;
  std::string Auto_Replay_Name;
  uint8_t Loading = 0;
  std::string File_Path;
  std::string Level_Name = "Enter level name!";
  std::string Second_Name;
  TColor Sky_Colour = 0;  // the header's colour
  uint8_t Fixed_Camera = 0;
  TFloatPoint Fixed_Camera_Pos;
  uint8_t Player_Input_Off = 0;
  std::string Short_Note;  // at most 16 characters
  float Gravity_Factor = 1.0f;
  uint8_t Voices_Off = 0;  // the figures say nothing
  float Hud_Size[2] = {1024, 768};
  int32_t Tick_Count = 0, Time_Left = 0, Time_Limit = 0;
  int32_t Restart_Delay = 0;
  uint8_t Restart_Pending = 0, Restart_From_Check_Point = 0;
  int32_t Required_Count = 0, Bonus_Base = 0;

  // --- owned managers and lists ---------------------------------------------------------------
  // What the figures ask of the level (collision queries, waters, weather), and the figure
  // shapes by number read from the archives once each.
  std::unique_ptr<TVuxter_World> Figure_World;
  std::unique_ptr<TFigure_Shapes> Figure_Shapes;
  std::unique_ptr<TVuxtersMan> Figures;  // item 0 is the player figure
  std::vector<TParticleSystem*> Particle_Systems;  // placed systems; the manager owns them
  TParticleSystem* Selected_Particle_System = nullptr;
  int32_t Selected_Particle_System_Index = -1;
  TParticleSystem* Weather_System = nullptr;
  TParticleSystem* Drop_Systems[2] = {nullptr, nullptr};
  TParticleSystem* Hud_Burst = nullptr;
  std::unique_ptr<TMSky> Sky;
  std::unique_ptr<TFog> Fog;
  std::unique_ptr<TCameraEffects> Camera_Effects;
  std::unique_ptr<TVuxFigureCreator> Figure_Creator;  // the editor's; the game never shows it
  std::unique_ptr<TMultiSelection> Selection[2];  // the current selection, the library group
  std::unique_ptr<TMultiMultiSelection> Groups;
  std::unique_ptr<TLayers> Layers;
  std::vector<std::unique_ptr<TWater>> Waters;
  TWater* Selected_Water = nullptr;
  int32_t Selected_Water_Index = -1;
  std::unique_ptr<TWater> Spare_Water;
  std::vector<std::unique_ptr<TWind>> Winds;
  TWind* Selected_Wind = nullptr;
  int32_t Selected_Wind_Index = -1;
  // Sized once per build: segments point at their neighbours inside this array.
  std::vector<TCollisionSegment> Segments;
  std::unique_ptr<TFragments> Grid;
  std::vector<std::unique_ptr<TSplineObj>> Spline_Objects;
  TSplineObj* Selected_Spline_Object = nullptr;
  int32_t Selected_Spline_Object_Index = -1;
  std::unique_ptr<TSplineObj> Spare_Spline_Object;
  std::unique_ptr<TAseFile> Ase_File;  // nothing fills it
  std::unique_ptr<TBoosts> Boosts;
  std::unique_ptr<TQuests> Quests;
  std::unique_ptr<TMyBrush> Brush;     // the editor's vertex brush; nothing draws it

  // --- view (world units; y grows downwards) --------------------------------------------------
  // What the tick decides must not hang on the window: the camera follows the player on the
  // pixel grid of a fixed reference view of 1024 x 768 pixels, and the tick's own view queries
  // (the moon seen through the sky's parallax) use that reference. The drawn view is the
  // window's: its size, its units per pixel and the camera centre put on its own pixel grid.
  static constexpr int32_t Reference_View_Width = 1024, Reference_View_Height = 768;
  TFloatPoint Camera;                 // camera centre, as the tick moves it
  float Reference_Units_Per_Pixel = 1.4f;   // of the reference view, camera effects included
  TFloatRect View;                    // the world rectangle seen on screen
  int32_t View_Width = 0, View_Height = 0;  // pixels
  int32_t Offset_X = 0, Offset_Y = 0;       // letterbox offsets in pixels
  TFloatPoint View_Centre;            // the camera centre on the drawn view's pixel grid
  float Zoom = 1.0f;
  float Units_Per_Pixel = 0;          // of the drawn view
  float View_Angle = 0;
  float Camera_Distance = 70.0f;
  float Header_Values[2] = {0, 1.0f};  // read from the header, not used

  std::array<TCollisionSegment, 4> Border_Segments;  // a ring around the view
  std::unique_ptr<TLights> Lights;

  std::vector<std::unique_ptr<TLevelSound>> Level_Sounds;
  TLevelSound* Selected_Level_Sound = nullptr;
  int32_t Next_Sound_Id = 1;
  int32_t Rain_Sound = 0;

  std::unique_ptr<TParticleSystem_Manager> Particle_Manager;
  std::unique_ptr<TSplineAnimMan> Spline_Animations;
  std::unique_ptr<TFrmAnimMan> Frame_Animations;
  std::unique_ptr<TMaterialMan> Materials;
  int32_t Reset_Randoms[13] = {};
  std::vector<std::string> Animation_Files;

  std::string Extra_Text_1, Extra_Text_2;
  int32_t Help_Boost_Kinds[10] = {};
  int32_t Help_Boost_Count = 0;

  // --- loading ---------------------------------------------------------------------------------
  // Reads a level file from the archives into this freshly created level: a name without a
  // folder is looked up under "Levels\"; an absent file loads nothing. Errors while reading or
  // setting up go to Handle_Runtime_Error; what was read stays and the level stays usable.
  void Load_From_File(const std::string& Path);
  // The reading and the post-load steps on an open stream (Load_From_File's middle part). A
  // read that throws goes to Handle_Runtime_Error and skips the post-load steps: the level keeps
  // what was read, without figure, segments or restart.
  void Load_From_Stream(TMassFileStream& S);
  void Read_Header(TMassFileStream& S);
  void Start_Ambient_Sounds();
  // The end of a load: the level's own replay (when the file names one to play by itself) is
  // read, then the level restarts, playing it back exactly then.
  void Start_After_Load();

  // --- object lists ----------------------------------------------------------------------------
  TParticleSystem* Add_Particle_System() override;
  bool Delete_Particle_System(TParticleSystem* System) override;
  void Select_Particle_System(int32_t Index);
  int32_t Index_Of_Particle_System(const TParticleSystem* System) const;
  void Delete_Spline_Object(TSplineObj* Obj) override;
  void Delete_Spline_Object_At(int32_t Index);
  int32_t Index_Of_Spline_Object(const TSplineObj* Obj) const override;
  void Select_Spline_Object(int32_t Index);
  void Select_Water(int32_t Index);
  void Select_Wind(int32_t Index);
  TWater* Add_Water() override;
  TSplineObj* Add_Spline_Object() override;
  TWind* Add_Wind() override;
  TLevelSound* Add_Level_Sound(const std::string& Sample_Name) override;
  int32_t Spline_Object_Count() const override {
    return static_cast<int32_t>(Spline_Objects.size());
  }
  int32_t Water_Count() const override { return static_cast<int32_t>(Waters.size()); }
  int32_t Wind_Count() const override { return static_cast<int32_t>(Winds.size()); }
  int32_t Particle_System_Count() const override {
    return static_cast<int32_t>(Particle_Systems.size());
  }
  // The spline objects as plain pointers in list order.
  std::vector<TSplineObj*> Spline_Object_List() const override;

  // The water that contains a point, through the grid.
  bool Water_At(TWater*& Water, float X, float Y) const override;
  bool Water_At_Point(TWater*& Water, const TFloatPoint& P) const { return Water_At(Water, P.X, P.Y); }

  // Clears every reference the level's objects hold to an object that is about to be freed.
  void Object_Removed(TWater* W);
  void Object_Removed(TSplineObj* O);
  void Object_Removed(TParticleSystem* P);
  void Object_Removed(TVuxter* F);
  void Object_Removed(TBoost* B) override;
  void Object_Removed(TWind* W);
  void Object_Removed(TLevelSound* S);
  void Refresh_Textures();

  // --- segments, view, camera ------------------------------------------------------------------
  void Build_Collision_Segments();
  TCollisionSegment* New_Segment();  // within the size the build reserved
  // The drawn view from the camera: its scale for the window, its centre on the window's
  // pixel grid, the view rectangle, the layers' rectangles and the border segments.
  void Update_View();
  // The camera centre (on the reference view's pixel grid), the view angle, then Update_View.
  void Update_Camera();
  // Fits the view between 4:3 and 16:9 and centres it in the settings' display size.
  void Fit_Viewport(int32_t W, int32_t H);
  // The drawn view seen on a layer of depth Depth.
  void Layer_View_Rect(TFloatRect& Rect, float Depth, float Zoom) const;
  bool Cast_Ray(float& Hit_X, float& Hit_Y, TVuxter* Figure, TCollisionSegment*& Segment,
                float X0, float Y0, float X1, float Y1);
  bool Border_Hit(float& Hit_X, float& Hit_Y, TCollisionSegment*& Segment, float X0, float Y0,
                  float X1, float Y1);
  // Through the reference view: the tick asks it (the moon crystals and the moon quests).
  void Parallax_To_Base_Point(const TFloatPoint& P, TFloatPoint& Result,
                              float Depth) const override;
  void Point_On_Layer(const TFloatPoint& P, int32_t Layer_Index, TFloatPoint& Result) const;
  bool Near_Sky_Moon(const TFloatPoint& P) const override;
  void Place_Player_Light();
  TVuxter* Player() const override;  // item 0 of the figures, or nullptr

  // --- tick, restart and replays (Level_Tick.cpp, Level_Restart.cpp, Level_Replay.cpp) -------
  uint8_t Odd_Tick = 0, Just_Restarted = 0, Start_Quests_Due = 0;
  int32_t Collect_Pulse_Direction = 0, Collect_Pulse_Value = 0;
  int32_t Transition_Delay = 0, Transition_Countdown = 0, Transition_Length = 0;
  int32_t Hiccup_Jumps = 0, Hiccup_Jumps_Stuck = 0;  // key-hint counters
  uint8_t Menu_Page_Open = 0;  // a menu page takes the player's keys
  // One simulation step of 10 ms.
  void Tick();
  // The stopwatch's time of the last tick and of the last frame drawn, in seconds.
  double Tick_Seconds = 0, Draw_Seconds = 0;
  void Restart_Countdown();
  // Every wind in list order: follows the player, acts on waters and figures and, on odd ticks,
  // pushes the particle systems.
  void Winds_Tick(bool Odd);
  void Transition_Tick(int32_t Steps);
  void Update_Sounds(int32_t Steps);
  // The sound manager hears from the player figure's centre (the camera without a player).
  TFloatPoint Place_Sound_Listener();
  // Puts the level back to its start (or the player at the last check point taken).
  void Restart(bool Play_Replay, bool From_Checkpoint) override;
  void Schedule_Restart(int32_t Ticks, bool From_Checkpoint) override;
  void Do_Pending_Restart();
  // Replays: the player's input changes by tick.
  void Record_Input() override;
  int32_t Recorded_Input_At(int32_t Tick) const;
  void Apply_Recorded_Input(TVuxter& Figure) override;
  // Reads "Vxvs" + the file part of Name (".vxv" added when the extension is not 4 characters
  // long) from the archives; an absent entry changes nothing.
  // A short or damaged entry loads nothing and reports itself in Error; the level keeps its
  // events and its file path. False when nothing was loaded.
  bool Load_Replay(const std::string& Name, std::string* Error = nullptr);
  // Writes the events to the disk folder "Vxvs" of the program folder; an empty Name takes the
  // next free automatic name. Throws when the file cannot be written.
  void Save_Replay(const std::string& Name, std::string& Full_Name);
  void Start_Replay_Playback(bool Whole);
  // A finished run: saved under the next automatic name when the auto-save switch is on and
  // neither a self-test, a demonstration nor a playback runs. True when it was written.
  bool Auto_Save_Replay(std::string& Full_Name);

  // --- drawing and the in-game display (Level_Draw.cpp, Level_Hud.cpp) ------------------------
  TFrame_Stats Frame_Stats;
  std::vector<TScoreHint> Score_Hints;
  uint8_t Passed_Hint_X = 0;  // the player figure has been past x 5333 since the load
  void Render() override;
  void Render_Begin() override { Set_Err_Site(530029); }
  void Render_End() override { Set_Err_Site(530030); }
  void Draw_Hud();
  void Draw_Score_Hints();
  void Draw_Key_Hints();
  void Draw_Key_Hint(const std::string& Name);
  void Draw_Boost_Bar(const TFloatPoint& Position, float Value);
  void Draw_Oxygen();
  void Draw_Restart_Fade();
  void Draw_Editor_Overlays() { Set_Err_Site(530031); }
  void Add_Score_Hint(const std::string& Text, const TFloatPoint& Position) override;
  void Age_Score_Hints(int32_t Steps);
  // Draws the loading screen at a step of the load (0 to 16) and presents it at once.
  void Draw_Loading_Screen(int32_t Step);
  // The loader's progress point: the loading screen of Step, drawn at most 30 times a second of
  // real time (one load after another goes on from the last frame); a step passed over only
  // fits the view.
  void Show_Loading_Step(int32_t Step);

  // --- what the renderer's frame routine reads (Level_Frame.cpp) ------------------------------
  uint8_t Capture_Old_Pending = 0, Capture_New_Pending = 0;
  int32_t Transition_Kind = 0;
  std::string Next_Level_File;
  // Transitions (Level_Transition.cpp): the first four drawn frames of an effect show the level
  // left unchanged (one flag set at a time); the position the transition was started at (a
  // teleport's destination); the view size last drawn; the mesh that draws the pictures.
  uint8_t Transition_Stage[4] = {1, 0, 0, 0};
  TFloatPoint Transition_Target;
  int32_t Transition_Size[2] = {0, 0};
  std::unique_ptr<TMesh> Transition_Mesh;
  std::unique_ptr<TMaterial> Transition_Material;
  int32_t Transition_Seed = 0;
  void Begin_Capture();
  void Draw_Transition();
  void Level_Started();
  void Play_Transition_Sound();
  // The level was won (not Failed): the game manager records the player's result.
  void Finish_Level(bool Failed);
  // The current player's play ticks grow while a listed level runs.
  void Count_Play_Tick();
  bool In_Edit_View() const override { return Edit_View != 0; }
  float Get_View_Angle() const override { return View_Angle; }
  void Get_View_Size(int32_t& Width, int32_t& Height) const override;
  int32_t Get_Transition_Countdown() const override { return Transition_Countdown; }
  bool Is_Loading() const override { return Loading != 0; }
  void Draw_Sky_Background() override;
  void Apply_Lights(const TFloatRect& Bounds, int32_t Layer) override;
  bool Get_Capture_Old_Pending() const override { return Capture_Old_Pending != 0; }
  bool Get_Capture_New_Pending() const override { return Capture_New_Pending != 0; }
  void Set_Capture_Pending(bool Old, bool New) override {
    Set_Err_Site(530032);
    Capture_Old_Pending = Old;
    Capture_New_Pending = New;
  }
  int32_t Get_Transition_Kind() const override { return Transition_Kind; }
  std::string Get_Next_Level_File() const override { return Next_Level_File; }
  std::string Get_File_Path() const override { return File_Path; }
  bool Get_Auto_Play_Replay() const override { return Auto_Play_Replay != 0; }
  bool Get_Player_Centre(TFloatPoint& Centre) const override;
  void Draw_Loading_Text() override;
  void Capture_Transition_Frame() override;
  void Start_Transition(int32_t Kind, const TFloatPoint& Position, const std::string& Next_File,
                        int32_t Delay) override;
  void Reset_Transition() override;

  // --- what its layers, lights, sky and fog read (Level_Render.cpp) ---------------------------
  TMaterialMan* Render_Materials() const override;
  TLights* Render_Lights() const override;
  TLayers* Render_Layers() const override;
  TMSky* Render_Sky() const override;
  TFog* Render_Fog() const override;
  TLevel* Mesh_Level() override { return this; }
  void Get_Camera(TFloatPoint& Camera_Centre, int32_t& Width, int32_t& Height,
                  float& Units) const override;
  void Layer_Point(const TFloatPoint& P, int32_t Layer, TFloatPoint& Result) const override {
    Point_On_Layer(P, Layer, Result);
  }
  void Light_Player() override { Place_Player_Light(); }
  void Make_Current() override;
  void Assign_Layer_Objects(TLayers& Layers) override;
  void Each_Lit_Mesh(const std::function<void(TMesh& Mesh, int32_t Layer)>& Visit) override;
  TLight_Carrier* Light_Carrier(int32_t Boost_Index) override;

  // --- menu pages, in-level screens, text hints (Level_Menus.cpp, Level_Screens.cpp,
  // Level_Hints.cpp) ----------------------------------------------------------------------------
  int32_t Menu_Page = 0;  // 0 none, 1 players, 2 settings, 3 exit, 4 web pages, 5 level choice
  uint8_t Menu_Up = 0, Menu_Down = 0, Menu_Select = 0, Menu_Back = 0;  // this step's menu keys
  TMenu_Repeat Menu_Repeat;
  // Called as a menu or screen that reads the menu keys opens: a key still held from play or
  // from the screen before waits the whole first-repeat time again, as a fresh press does.
  void Restart_Menu_Repeat() { Menu_Repeat = TMenu_Repeat{}; }
  int32_t Menu_Tick_Count = 0;
  TText_Entry Text_Entry;
  std::u16string Text_Caret;
  uint8_t Name_Entry_Mode = 0;
  TMenu_Rows Menu_Rows;
  // An open menu page took this step's back key (Escape or the joystick's menu control): the
  // game loop does not act on it too.
  uint8_t Menu_Just_Closed = 0;
  uint8_t End_Screen_Open = 0, End_Picture = 0, Name_Entry_Open = 0, Player_Choice_Open = 0;
  // A timed round was chosen without a player: the name entry asks for one first, and the
  // round starts as soon as the name is given.
  uint8_t Round_Waits_For_Name = 0;
  int32_t End_Screen_Row = 0;
  uint8_t Boost_Icons_Open = 0, Time_Out_Open = 0;
  std::vector<TXHint> Text_Hints;
  int32_t Text_Hint_Id = 0;
  TNotice_Pulse Notice;

  void Open_Menu_Page(int32_t Page);
  void Close_Menu_Page();
  void Menu_Tick();
  void Read_Menu_Keys();
  bool Navigate_Menu(int32_t& Row, int32_t Count, const int32_t* Skip = nullptr,
                     int32_t Skip_Count = 0);
  void Start_Text_Entry(int32_t Max_Length);
  void Play_Menu_Tick();
  // The level-choice row of the player's last level, the first level's without a player (page 5
  // opens, "_Menu_.map" restarts).
  void Set_Menu_Level_Row();
  void Draw_Menu(uint8_t Alpha);
  // Texts and Colours of equal length (else every entry is white); a text that begins with "`"
  // is drawn without it, 10 units to the left.
  void Draw_Menu_List(const TFloatPoint& Position, const std::vector<std::u16string>& Texts,
                      const std::vector<TColor>& Colours, int32_t Visible, int32_t& Top,
                      int32_t& Row, float Scale, TColor Default_Colour, bool Centred,
                      bool Highlight, float Spacing, bool Wrap);
  void Draw_Menu_Highlight(float X1, float Y1, float X2, float Y2);

  void Open_End_Screen();
  void Close_In_Level_Menu();
  void End_Screen_Tick();
  int32_t End_Screen_Row_Count() const;  // 11, or 12 with "CONTINUE"
  void Open_Boost_Icons();
  void Close_Boost_Icons();
  bool Is_Tutorial() const;
  void Set_Time_Out();
  void Clear_Time_Out() { Time_Out_Open = 0; }
  void Time_Out_Tick() { Read_Menu_Keys(); }
  // Escape on the time-out screen: the result is recorded, the level restarts, the menu opens.
  void Give_Up_Time_Out();
  void Draw_End_Screen();
  void Draw_Boost_Icons_Screen();
  void Draw_Time_Out();
  void Draw_Loading_Line();  // "loading..." while the next level loads
  // The end of a transition on the level entered (Kind: the transition's kind): a tutorial
  // opens the help screen unless it was a teleport, and without players the in-level menu opens.
  void Open_Start_Screens(int32_t Kind);

  int32_t Add_Text_Hint(const std::u16string& Text, const TFloatPoint& Position, int32_t Hold,
                        uint32_t Colour, uint8_t Flag) override;
  void Tick_Text_Hints(int32_t Steps);
  // The tick's step for the hints: the score hints and the text hints age, and with them the
  // notice arrows' pulse.
  void Age_Hints(int32_t Steps);
  bool Draw_Text_Hint(int32_t Id) override;
  void Clear_Text_Hints();
  bool Goals_Met(bool Check_Collectibles, bool Check_Quests);
  void Trigger_Notice_Arrow();
  void Draw_Notice_Arrow();
  void Collect_Burst() override;
  bool All_Collected() const;
  int32_t Next_Level_Sound_Id();
  TLevelSound* Level_Sound_By_Id(int32_t Id) const;
  void Reset_Level_Sounds();
  void Collect_Figure_Textures(std::vector<std::string>& Names, int32_t& Count) const;
  // Fills Animation_Files with the frame-animation files the level may play: the fixed ones, those
  // of the figures' voice lines and of the boosts' sounds, and every quest speech's, each once.
  void Collect_Animation_Files();
  void Draw_Main_Menu_Keys();
  void Localise_Intro_Credits();
  // Every spline object picks its texture detail; every mesh buffer is filled again.
  void Optimize_Textures();
  // Every spline object goes back to its full textures; every mesh buffer is filled again.
  void Deoptimize_Textures();

  // --- what the world's objects ask of their level (Level_World_Level.cpp) --------------------
  TLevel* As_Level() override { return this; }
  TVuxter_World* Get_Figure_World() const override { return Figure_World.get(); }
  TFigure_Shapes* Get_Figure_Shapes() const override { return Figure_Shapes.get(); }
  TVuxtersMan* Get_Figures() const override { return Figures.get(); }
  TParticleSystem_Manager* Get_Particle_Manager() const override { return Particle_Manager.get(); }
  const std::vector<TParticleSystem*>& Get_Particle_Systems() const override {
    return Particle_Systems;
  }
  TParticleSystem* Get_Weather_System() const override { return Weather_System; }
  TParticleSystem* Get_Drop_System(int32_t Index) const override { return Drop_Systems[Index]; }
  TMSky* Get_Sky() const override { return Sky.get(); }
  TMultiSelection* Get_Selection(int32_t Index) const override { return Selection[Index].get(); }
  TLayers* Get_Layers() const override { return Layers.get(); }
  TLights* Get_Lights() const override { return Lights.get(); }
  TMaterialMan* Get_Materials() const override { return Materials.get(); }
  TFragments* Get_Grid() const override { return Grid.get(); }
  TBoosts* Get_Boosts() const override { return Boosts.get(); }
  TQuests* Get_Quests() const override { return Quests.get(); }
  TSplineAnimMan* Get_Spline_Animations() const override { return Spline_Animations.get(); }
  TFrmAnimMan* Get_Frame_Animations() const override { return Frame_Animations.get(); }
  std::vector<std::unique_ptr<TSplineObj>>& Get_Spline_Objects() override { return Spline_Objects; }
  TSplineObj* Get_Selected_Spline_Object() const override { return Selected_Spline_Object; }
  const std::vector<std::unique_ptr<TWater>>& Get_Waters() const override { return Waters; }
  const std::vector<std::unique_ptr<TWind>>& Get_Winds() const override { return Winds; }
  const std::vector<std::unique_ptr<TLevelSound>>& Get_Level_Sounds() const override {
    return Level_Sounds;
  }
  const std::string& Get_Level_Name() const override { return Level_Name; }
  int32_t Get_Tick_Count() const override { return Tick_Count; }
  uint8_t Get_Odd_Tick() const override { return Odd_Tick; }
  uint8_t Get_Loading() const override { return Loading; }
  uint8_t Get_Voices_Off() const override { return Voices_Off; }
  int32_t Get_Required_Count() const override { return Required_Count; }
  int32_t Get_Bonus_Base() const override { return Bonus_Base; }
  int32_t Get_Transition_Delay() const override { return Transition_Delay; }
  uint8_t Get_Restart_Pending() const override { return Restart_Pending; }
  uint8_t Get_Playing_Replay() const override { return Playing_Replay; }
  uint8_t Get_Player_Input_Off() const override { return Player_Input_Off; }
  uint8_t Get_Menu_Page_Open() const override { return Menu_Page_Open; }
  const TFloatPoint& Get_Camera() const override { return Camera; }
  float Get_Hud_Size(int32_t Index) const override { return Hud_Size[Index]; }
  void Count_Hiccup_Jump(bool Stuck) override {
    Set_Err_Site(530033);
    ++Hiccup_Jumps;
    if (Stuck) ++Hiccup_Jumps_Stuck;
  }
  void Count_Figure_Triangles(int32_t Count) override { Frame_Stats.Figure_Triangles += Count; }
  void Draw_Picture(const std::string& Name, const TFloatPoint& Position, float Scale_X,
                    float Scale_Y, TColor Colour, bool Centred, bool Lit) override;
  // A picture centred on Position, turned by Angle (radians), with the blend pair of preset
  // Blend_Index and the stage-0 colour operation Color_Op; lit or unlit.
  void Draw_Sprite(const std::string& Name, const TFloatPoint& Position, float Scale_X,
                   float Scale_Y, float Angle, TColor Colour, int32_t Blend_Index,
                   int32_t Color_Op, bool Lit);

 private:
  void Read_Sections(TMassFileStream& S);
  void Post_Load();
  size_t Segment_Capacity = 0;
};

// The main window's auto-save switch (off; it sits on the hidden developer panel).
extern bool Auto_Save_Replays;

// Replay file: the level file name (without folders), an i32 event count, that many 8-byte
// events, 32 zero bytes. The reader takes no more events than the bytes left can hold, and a
// negative count as none.
void Read_Replay(TStream& S, std::string& Level_File, std::vector<TReplayEvent>& Events);
void Write_Replay(TStream& S, const std::string& Level_File,
                  const std::vector<TReplayEvent>& Events);
