// The level's lights as plain data: two default lights (the player light and the directional
// sun or moon light) and the placed spot lights, each shining on a range of layers, optionally
// animated through colour keys or a blink program and optionally carried by a boost.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "core/Declars.h"

class TLevel;
class TLights;
class TBoost;
class TMassFileStream;

// z of a light from its height parameter and radius: 128 gives -4.5 * radius, 0 gives 0.
float Light_Height(float Param, float Radius);

class TLight {
 public:
  TLight(TLevel* Level, TLights* Owner);
  TLevel* Level = nullptr;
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
  TBoost* Boost = nullptr;

  void Set_Radius(float R);
  void Update_Bounds();
  // One light record. In_Level: a boost index names a boost of the level (resolved when the
  // level holds it).
  void Load_From_Stream(TMassFileStream& S, bool In_Level);
};

class TLights {
 public:
  explicit TLights(TLevel* Level);
  ~TLights();
  TLevel* Level = nullptr;
  uint8_t Lights_On = 0;
  std::vector<std::unique_ptr<TLight>> Items;     // level lights
  std::vector<std::unique_ptr<TLight>> Defaults;  // 0 player light, 1 sun or moon light

  int32_t Count() const { return static_cast<int32_t>(Items.size()); }
  TLight* Add_Light(const TLight* Template);
  void Load_From_Level(TMassFileStream& S);
  // Lights forget the boosts that carry them (level destruction).
  void Forget_Boosts();
  // Drops every light's link to Boost.
  void Boost_Removed(TBoost* Boost);
};
