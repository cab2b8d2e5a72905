// What the layers, lights, sky and fog ask of the level they belong to: its managers, its view,
// the placement of its objects on the layers and the meshes its lights shine on. The level
// implements it (the accessors are named apart from the fields they read, so the level can
// derive from it directly).
#pragma once

#include <cstdint>
#include <functional>

#include "core/Declars.h"

class TFog;
class TLayers;
class TLevel;
class TLight_Carrier;
class TLights;
class TMaterialMan;
class TMesh;
class TMSky;

class TRender_Level {
 public:
  virtual ~TRender_Level() = default;

  // The level's managers; nullptr where the level has none.
  virtual TMaterialMan* Render_Materials() const = 0;
  virtual TLights* Render_Lights() const = 0;
  virtual TLayers* Render_Layers() const = 0;
  virtual TMSky* Render_Sky() const = 0;
  virtual TFog* Render_Fog() const = 0;
  // The level as the meshes and their hooks know it.
  virtual TLevel* Mesh_Level() = 0;

  virtual bool In_Edit_View() const = 0;
  // The camera centre, the view in pixels and the world units per pixel.
  virtual void Get_Camera(TFloatPoint& Camera, int32_t& Width, int32_t& Height,
                          float& Units_Per_Pixel) const = 0;
  // A base-layer point as it lies on a layer.
  virtual void Layer_Point(const TFloatPoint& P, int32_t Layer, TFloatPoint& Result) const = 0;
  // Puts the player light at the player figure.
  virtual void Light_Player() = 0;
  // Makes this level the one being played or built (the fog does so when it draws).
  virtual void Make_Current() = 0;

  // Lists every water, spline object, wind and placed particle system on its layer of Layers
  // (TLayers::Layer_For).
  virtual void Assign_Layer_Objects(TLayers& Layers) = 0;
  // Every mesh that takes level lights, with its layer: each spline object's meshes and
  // sidewalk meshes in list order, then each water's mesh.
  virtual void Each_Lit_Mesh(const std::function<void(TMesh& Mesh, int32_t Layer)>& Visit) = 0;
  // The boost of a level boost index as the light it carries sees it; nullptr for an index the
  // level does not hold.
  virtual TLight_Carrier* Light_Carrier(int32_t Boost_Index) = 0;
};
