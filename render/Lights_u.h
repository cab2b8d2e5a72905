// The level's lights as plain data: two default lights (the player light and the directional
// sun or moon light) and the placed spot lights, each shining on a range of layers, optionally
// animated through colour keys or a blink program and optionally carried by a boost.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "core/Declars.h"
#include "platform/gfx/Gfx.h"

class TLevel;
class TLight;
class TLights;
class TRender_Level;
class TMassFileStream;
class TMesh;
struct TFragment_Of_Triangles;

// What a light asks of the boost that carries it; the boost keeps the link back to its light.
class TLight_Carrier {
 public:
  TLight* Light = nullptr;  // the carried light

  virtual bool Carrier_Visible() const = 0;
  // The spline object the carrier hangs on; false when it has none.
  virtual bool Has_Carrier_Shape() const = 0;
  virtual bool Carrier_Shape_Visible() const = 0;
  virtual TFloatRect Carrier_Shape_Bounds() const = 0;  // its meshes' bounds

 protected:
  ~TLight_Carrier() = default;
};

// z of a light from its height parameter and radius: 128 gives -4.5 * radius, 0 gives 0.
float Light_Height(float Param, float Radius);

class TLight {
 public:
  TLight(TRender_Level* Level, TLights* Owner);
  ~TLight();  // lets go of the carrying boost
  TLight(const TLight&) = delete;
  TLight& operator=(const TLight&) = delete;
  TRender_Level* Level = nullptr;
  TLights* Owner = nullptr;
  TFloatColor Ambient{0, 0, 0, 1}, Base_Colour{1, 1, 1, 1}, Current_Colour{1, 1, 1, 1},
      Specular{0, 0, 0, 1};
  float X = 0, Y = 0, Z = 0;
  float Spot = 1.0f;
  float Dir_X = 0, Dir_Y = 0, Dir_Z = 1;  // from the lights towards the world plane
  float Height_Param = 128, Radius = 200;
  TFloatRect Bounds;
  int32_t Layer_From = 0, Layer_To = 0;
  uint8_t Has_Keys = 0;
  std::vector<TFloatColor> Keys;
  uint8_t Keys_In_Order = 0;
  int32_t Key_Time_Min = 0, Key_Time_Range = 0;
  uint8_t Blink = 0;
  int32_t Blink_Program[9] = {0, 0, 0, 0, 0, 0, 0, 0, 0};
  int32_t Boost_Index = -1;  // the record's boost index, -1 for none
  TLight_Carrier* Boost = nullptr;

  // Animation state: colour keys, fade and blink program.
  int32_t Key_Index = 0, Key_Clock = 0, Key_Period = 0;
  TFloatColor Key_From{0, 0, 0, 0}, Key_To{0, 0, 0, 0};
  TFloatColor Fade_From{0, 0, 0, 0}, Fade_Goal{0, 0, 0, 0};  // the fade's ends
  int32_t Fade_Left = 0, Fade_Total = 0;
  int32_t Blink_Phase = 0, Blink_Count = 0, Blink_Wait = 0;
  uint8_t Uploaded = 0, Wanted = 0;  // bound to a device slot now / asked for by the binding

  void Set_Radius(float R);
  void Update_Bounds();
  // One light record. In_Level: a boost index names a boost of the level (resolved when the
  // level holds it).
  void Load_From_Stream(TMassFileStream& S, bool In_Level);

  // The device light parameters for a layer (positions of spot lights scaled by its depth).
  gfx::TLight Device_Params(int32_t Layer) const;
  void Upload(int32_t Device_Index, int32_t Layer);
  bool On_Layer(int32_t Layer) const { return Layer_From <= Layer && Layer <= Layer_To; }
  TFloatRect Get_Bounds(int32_t Layer) const;
  TFloatPoint Get_Position(int32_t Layer) const;
  bool Touches_Rect(const TFloatRect& Rect, int32_t Layer) const;

  void Tick(int32_t Ms);
  void Animate(int32_t Ms);
  void Fade_To(const TFloatColor& Colour, int32_t Ms);
  void Step_Fade(int32_t Ms);
  void Reset();

  void Attach_To_Boost(TLight_Carrier* B, bool Repick);
  void Detach_From_Boost();
  void Follow_Boost(bool Repick);
  void Forget_Boost() { Boost = nullptr; }
};

// The editor's "Lights ON" box, read every frame: scene lighting on while it answers true. The
// game installs it when it starts.
extern std::function<bool()> Scene_Lighting_Switch;

class TLights {
 public:
  explicit TLights(TRender_Level* Level);
  ~TLights();
  TRender_Level* Level = nullptr;
  uint8_t Lights_On = 0;
  std::vector<std::unique_ptr<TLight>> Items;     // level lights
  std::vector<std::unique_ptr<TLight>> Defaults;  // 0 player light, 1 sun or moon light
  TLight* Slots[6] = {};        // level lights bound as device lights 2 to 7
  int32_t Slot_Layer = -10000;  // the layer they were bound for

  int32_t Count() const { return static_cast<int32_t>(Items.size()); }
  TLight* Add_Light(const TLight* Template);
  void Load_From_Level(TMassFileStream& S);
  // Lights forget the boosts that carry them (level destruction).
  void Forget_Boosts();

  // Device light 0 is the player light where the layer has it, device light 1 the sun or moon
  // light in the layer's colour.
  void Setup_Default_Lights(int32_t Layer);
  // The first six level lights on Layer that touch the cell, and whether a mesh's cell has the
  // same list as the cell before it.
  void Pick_Lights_For_Cell(TFragment_Of_Triangles& Cell, int32_t Layer) const;
  void Pick_Lights_For_Mesh(TMesh& Mesh, int32_t Layer) const;
  void Pick_Lights_For_Level();
  // Frees every slot, then binds up to six lights as device lights 2 to 7 for the drawn layer.
  void Bind_Lights(TLight* const* Lights, int32_t Count);
  void Apply_To_Rect(const TFloatRect& Rect, int32_t Layer);
  // Once per frame: lighting follows Lights_On; every slot empties.
  void Update_Enabled();
  void Tick_All(int32_t Ms);
  void Reset_All();
  // Drops every light's link to Boost.
  void Boost_Removed(TLight_Carrier* Boost);
};

// Points the meshes' light hooks (lights on, binding a cell's lights, choosing per mesh) at the
// lights of a mesh's level, which Lights_Of answers (nullptr: none).
void Install_Light_Hooks(std::function<TLights*(TLevel*)> Lights_Of);
