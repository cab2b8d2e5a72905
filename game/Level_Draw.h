// What a level's frame draws, step by step, and where the text and pictures of the in-game
// display go. Every member is the game's own drawing: the scenery (sky, lights, layers and their
// objects, Level_Scene.cpp), the menus, screens, notice arrows and loading line
// (Level_Hints.cpp), and the output to the font and the renderer (Level_Draw.cpp). Tests wrap
// them to watch the order of the steps and the texts drawn.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "core/Declars.h"

class TLevel;
class TLayer;
class TMyTexture;

class TLevel_Draw_Hooks {
 public:
  virtual ~TLevel_Draw_Hooks() = default;

  // --- world ---------------------------------------------------------------------------------
  virtual void Draw_Transition(TLevel& L);  // the level's own effect (Level_Transition.cpp)
  virtual void Sky_Draw(TLevel& L);
  virtual void Lights_Update_Enabled(TLevel& L);
  // One shown layer with its objects, in the layer's fixed order.
  virtual void Layer_Render(TLevel& L, TLayer& Layer);
  virtual void Base_Layer_Begin(TLevel& L);  // the base layer's camera

  // --- screens over the world ------------------------------------------------------------------
  virtual bool End_Menu_Open(TLevel&);
  virtual bool Help_Screen_Open(TLevel&);
  virtual bool Time_Out_Open(TLevel&);
  virtual void End_Menu_Draw(TLevel&);
  virtual void Help_Screen_Draw(TLevel&);
  virtual void Time_Out_Draw(TLevel&);
  virtual void Main_Menu_Keys(TLevel&);
  virtual void Draw_Menu(TLevel&, int32_t Alpha);
  virtual void Notice_Arrows(TLevel&);
  virtual void Hud_Burst(TLevel& L);  // the display's star burst
  // The notice-arrow pulse (0: none) for the collected counter.
  virtual int32_t Notice_Pulse(TLevel&);
  // The current player's name; false when no player is chosen.
  virtual bool Current_Player_Name(std::u16string& Name);
  // The held boosts' icons with their time bars.
  virtual void Held_Boosts(TLevel& L);

  // --- what the renderer's frame routine asks of the sky, the lights and the loading line ------
  virtual void Sky_Background(TLevel& L);
  virtual void Apply_Lights(TLevel& L, const TFloatRect& Bounds, int32_t Layer);
  virtual void Loading_Text(TLevel&);

  // --- output ------------------------------------------------------------------------------------
  // Mode 0: plain, left-aligned; 1: centred; 2: wobbling (Amp, Phase), centred or not by Centred.
  virtual void Text(std::u16string_view Text, TColor Colour, float X, float Y, float Scale,
                    int32_t Mode, bool Centred, float Amp, float Phase);
  virtual float Text_Width(std::u16string_view Text);
  virtual void Picture(TLevel& L, const std::string& Name, const TFloatPoint& Position,
                       float Scale_X, float Scale_Y, TColor Colour, bool Centred, bool Lit);
  // A picture centred on Position, turned by Angle (radians), drawn with the blend pair of
  // Blend_Presets[Blend_Index] and the stage-0 colour operation Color_Op.
  virtual void Sprite(TLevel& L, const std::string& Name, const TFloatPoint& Position,
                      float Scale_X, float Scale_Y, float Angle, TColor Colour,
                      int32_t Blend_Index, int32_t Color_Op, bool Lit);
  virtual void Fill_Rect(const TFloatRect& Rect, TColor Colour);
  virtual void Set_Lighting(bool On);
  virtual void Set_View(float X1, float Y1, float X2, float Y2);
  virtual void Apply_Default_Material(TLevel& L);
};

// The drawing every level uses; never null: the game's own unless a test wraps it. Null puts
// the game's own back.
TLevel_Draw_Hooks& Level_Draw_Hooks();
void Set_Level_Draw_Hooks(TLevel_Draw_Hooks* Hooks);

// A floating text that rises from where points were scored and fades.
struct TScoreHint {
  std::string Text;
  float X = 0, Y = 0;
  int32_t Age = 0, Life = 150;
  TColor Colour = 0;
};

// Drawing counters of one frame.
struct TFrame_Stats {
  int32_t Figure_Triangles = 0;
  int32_t Mesh_Triangles = 0;
};

// The scale of the clock with Left ticks left of a time limit.
float Clock_Scale(int32_t Left);
// The scale of a held boost's icon with Remaining of Duration ticks left.
float Held_Boost_Scale(int32_t Remaining, int32_t Duration);
// The restart fade's alpha with a pending restart Delay ticks away; -1: no fade.
int32_t Restart_Fade_Alpha(int32_t Delay);
