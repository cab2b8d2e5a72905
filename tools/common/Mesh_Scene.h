// Drawing meshes headless through the program's renderer into a picture: the mesh tool and the
// mesh drawing tests use it.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "render/Materials_u.h"
#include "render/Mesh_u.h"
#include "tools/common/Rgba_Image.h"

// Owns a renderer device of Width x Height pixels (off screen) and a material manager that every
// mesh created meanwhile takes its material from; takes both away when destroyed.
class TMesh_Scene {
 public:
  TMesh_Scene(int32_t Width, int32_t Height);  // throws std::runtime_error without a device
  ~TMesh_Scene();
  TMesh_Scene(const TMesh_Scene&) = delete;
  TMesh_Scene& operator=(const TMesh_Scene&) = delete;

  // One frame showing View (world units, the same aspect as the picture): cleared to Background,
  // the meshes filled (when Fill), then their wireframes in white (when Wire). Meshes draw with
  // their own blend, texture and colours, unlit (the scene has no lights).
  TRgba_Image Draw(const std::vector<TMesh*>& Meshes, const TFloatRect& View, bool Fill, bool Wire,
                   TColor Background = 0xFF000000u);
  // A view around Bounds with a margin, widened to the picture's aspect.
  TFloatRect Fit_View(const TFloatRect& Bounds, float Margin) const;

  int32_t Width, Height;
  TMaterialMan Materials;

 private:
  // The meshes' hooks as they were, put back when the scene goes.
  TMesh_Hooks Old_Hooks;
};

// Reads a ring of points: "x,y" pairs separated by blanks, commas, semicolons or line breaks.
// Throws std::runtime_error on anything else, or an odd count of numbers.
std::vector<TFloatPoint> Parse_Outline(const std::string& Text);
