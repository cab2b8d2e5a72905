// A headless physics sandbox: a level of the game's own (its figure world, collision grid,
// waters, drop systems, boosts and services) holding solid outlines, pools and figures built in
// code, whose figures are stepped without the rest of the level tick, a renderer or sounds. The
// scenes are the fixtures of the figure tests, the determinism checks and the figure benchmark.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "game/Level_u.h"
#include "render/TexLib_u.h"
#include "tests/support/Figure_Writers.h"
#include "world/Vuxter_u.h"

struct TSurface {
  float Friction = 0, Stick = 0;
  bool Sharp = false;  // every corner of the outline is sharp
};

class TSandbox {
 public:
  TSandbox();
  ~TSandbox();
  TSandbox(const TSandbox&) = delete;
  TSandbox& operator=(const TSandbox&) = delete;

 private:
  TMyTexture Surface_Texture{"Surface.png", nullptr, 0};  // marks meshes that carry a surface
  std::unique_ptr<TLevel> Owned;

 public:
  TLevel& Level;
  int32_t& Tick;          // the level's tick count
  float& Gravity;         // the level's gravity factor
  TFigure_Shapes& Shapes;  // the level's figure shapes
  TVuxtersMan& Figures;    // the level's figures, the player first
  // The level's death checks (bursts, pieces, squeezes) before every tick of the figures.
  bool Check_Deaths = false;

  // A closed outline, clockwise on screen, so each edge's normal points out of the solid: a
  // solid object of the level, whose collision segments are rebuilt.
  TSplineObj* Add_Outline(const std::vector<TFloatPoint>& Points, const TSurface& Surface = {});
  // A pool of still water over Area, acid of that strength when above 0; the grid is rebuilt.
  TWater* Add_Pool(const TFloatRect& Area, float Acid = 0);
  // Splash particles alive in the pools' splash systems (nothing moves or ends them here).
  int32_t Splash_Particles() const;
  // Registers a shape under a figure number.
  void Add_Shape(int32_t Number, const TFigure_Shape_Fixture& Shape);
  // A figure of shape Number placed at (X, Y), with the default keys; the first is the player.
  TVuxter* Add_Figure(int32_t Number, float X, float Y, int32_t Group = 1, float Skid = 0,
                      float Stick = 0);
  // One tick of every figure, then the end of the step's input. The player reads the keys the
  // test holds (Set_Key_State with 37 left, 39 right, 17 turbo, 38 jump, 40 action); the key
  // tables are cleared when the sandbox is made and when it goes.
  void Step(int32_t N = 1);
  // Position and velocity bits of every point and the generator state.
  uint64_t Hash() const;
};

enum class TScene { Slope, Sharp_Wall, Sticky_Slippery, Group_Overlap, Cloth };
inline constexpr TScene All_Scenes[] = {TScene::Slope, TScene::Sharp_Wall, TScene::Sticky_Slippery,
                                        TScene::Group_Overlap, TScene::Cloth};
const char* Scene_Name(TScene Scene);
// Fills an empty sandbox with a scene and seeds the generator.
void Build_Scene(TSandbox& Box, TScene Scene);

// Ground of the slope scene: a 20 degree slope falling to the right, from x -800 to 800.
float Slope_Y(float X);
// A flat floor at y 0 from x From to To, 400 deep.
void Add_Floor(TSandbox& Box, float From, float To, const TSurface& Surface = {});
