// The parallax layers of a level: index 0 is the base layer where the figures live; negative
// indices lie behind it, positive ones in front. Each layer has a depth (scroll factor), the
// colour of the level's directional light on it with a blink program, and the level objects
// that lie on it.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/Declars.h"

class TLayers;
class TMassFileStream;
class TSplineObj;
class TWater;
class TWind;
class TParticleSystem;
class TRender_Level;

// The world rectangle a layer of the given depth shows: the camera centre scaled by the depth,
// the view size (pixels times world units per pixel) divided by it. A depth that is not above 0
// counts as 1.
TFloatRect Parallax_View(const TFloatPoint& Camera, int32_t Width, int32_t Height,
                         float Units_Per_Pixel, float Depth);

// What a layer asks of the level's world objects when it draws them. The level serves it;
// the objects draw themselves.
class TLayer_Scene {
 public:
  virtual ~TLayer_Scene() = default;
  virtual bool Draw_Faces(int32_t Layer) = 0;  // True when any face was drawn
  virtual void Draw_All_Figures() = 0;
  virtual void Draw_Water(TWater& Water) = 0;
  virtual bool Particles_Shown() const = 0;  // False while the editor hides particle systems
  // True for a system whose emitter hangs on a spline object of the system's own layer.
  virtual bool Drawn_By_Spline_Object(const TParticleSystem& System) const = 0;
  virtual void Draw_Particles(TParticleSystem& System, const TFloatRect& View) = 0;
  virtual void Draw_Weather() = 0;  // the weather system and its two drop systems
  virtual void Draw_Spline_Object(TSplineObj& Object) = 0;
  virtual void Draw_Front_Figures() = 0;
};

// What the level editor's layer panel shows of the selected layer.
struct TLayer_Panel_Values {
  double Depth = 1;
  std::u16string Caption;  // the panel's group-box caption
  TFloatColor Light_Colour, Blink_Colour;
  bool Vuxter_Light = false, Blink = false, Visible = true;
  double Blink_Time = 0, Blink_Random = 0;
};

// The level editor's layer panel (its layer list and the fields of the selected layer), which
// the layers keep filled. Writes come between Begin_Update and End_Update and fire no change
// events of the panel's controls.
class TLayer_Panel {
 public:
  virtual ~TLayer_Panel() = default;
  virtual void Begin_Update() = 0;
  virtual void End_Update() = 0;
  // Empties the list and adds the items, unchecked.
  virtual void Set_Items(const std::vector<std::u16string>& Items) = 0;
  virtual int32_t Item_Count() const = 0;
  virtual void Select_Item(int32_t Item) = 0;
  virtual void Show(const TLayer_Panel_Values& Values) = 0;
};
// The panel of the editor window; nullptr while there is none.
extern TLayer_Panel* Layer_Panel;

// A layer-list item: the index, "    p: " and the depth with 3 decimals, at least 5 wide.
std::u16string Layer_Item_Text(int32_t Index, float Depth);

class TLayer {
 public:
  TLayer(int32_t Index, TLayers* Layers, TRender_Level* Level);
  TRender_Level* Level = nullptr;
  TLayers* Layers = nullptr;
  float Depth = 1.0f, Inv_Depth = 1.0f;
  int32_t Index = 0;
  TFloatRect Layer_View;
  uint8_t Visible = 1, Shown = 1;
  TFloatColor Light_Colour{1, 1, 1, 1};
  uint8_t Blink = 0;
  TFloatColor Blink_Colour{1, 1, 1, 1};
  int32_t Blink_Time = 0, Blink_Random = 0;
  TFloatColor Current_Colour{1, 1, 1, 1}, Start_Colour{1, 1, 1, 1}, Target_Colour{1, 1, 1, 1};
  int32_t Blink_Clock = 0, Blink_Period = 0;
  uint8_t Vuxter_Light = 0;
  std::vector<TSplineObj*> Spline_Objects;
  std::vector<TWater*> Waters;
  std::vector<TWind*> Winds;
  std::vector<TParticleSystem*> Particle_Systems;

  // Draws in this layer's view with the level's view angle (View_Rect becomes Layer_View).
  void Set_Camera();
  // Camera, lighting and default lights for drawing into this layer, without its objects.
  void Begin_Draw();
  // The layer's objects in their fixed order: faces, figures, waters, particle systems, the
  // weather, spline objects, front figures, then the fog when it lies here.
  void Render();
  void Reset_Blink();
  void Tick_Blink(int32_t Ticks);
};

class TLayers {
 public:
  explicit TLayers(TRender_Level* Level);
  ~TLayers();
  TRender_Level* Level = nullptr;
  int32_t Min_Index = 0, Max_Index = 0;
  std::vector<std::unique_ptr<TLayer>> Layers;  // in index order: index i at i - Min_Index
  int32_t Drawn_Layer = 0;
  int32_t Selected_Index = 0;
  TLayer* Selected = nullptr;
  TLayer_Scene* Scene = nullptr;  // the level's objects, drawn by Render (nil: none drawn)

  int32_t Layer_Count() const { return static_cast<int32_t>(Layers.size()); }
  bool Is_Valid_Index(int32_t Index) const { return Min_Index <= Index && Index <= Max_Index; }
  // The layer of a valid index; nullptr for any other.
  TLayer* Get_Layer(int32_t Index) const;
  // The depth of a layer, 1.0 for an index that has none.
  float Depth_Of(int32_t Index) const;
  // i32 min_index (<= 0), i32 count (the range must include 0), count records of 104 bytes.
  void Load_From_Level(TMassFileStream& S);
  // Lists every water, spline object, wind and placed particle system on its layer.
  void Assign_Objects();
  // The layer an object with the given layer index lies on: the index is brought into the range
  // first (the object's stored index changes).
  TLayer* Layer_For(int32_t& Index);
  void Clear_Objects();
  // The blink of every layer's light colour, Ticks level ticks on.
  void Tick(int32_t Ticks);
  // Level restart: colours back to the light colour, Shown back to Visible.
  void Reset();

  // The editor's layer panel: select a layer (clamped into the range), fill the list, show the
  // selected layer's fields.
  void Select_Layer(int32_t Index, bool Update_Editor);

 private:
  void Assign_Level_Objects();

 public:
  void Fill_Editor_List();
  void Show_In_Editor();
};
