// A headless physics sandbox: collision segments, figures and gravity built in code, stepped
// without a level, a renderer or sounds. The scenes are the fixtures of the figure tests, the
// determinism checks and the figure benchmark.
#pragma once

#include <cstdint>
#include <utility>
#include <memory>
#include <string>
#include <vector>

#include "tests/support/Figure_Writers.h"
#include "world/Fragments_u.h"
#include "world/Vuxter_u.h"

struct TSurface {
  float Friction = 0, Stick = 0;
  bool Sharp = false;  // every corner of the outline is sharp
};

class TSandbox : public TVuxter_World {
 public:
  TSandbox();
  ~TSandbox() override;

  int32_t Tick = 0;
  float Gravity = 1;
  float Intensity = 0, Wetness = 0;
  TFigure_Shapes Shapes;
  TVuxtersMan Figures;
  std::vector<TCollisionSegment> Segments;  // outlines one after another
  TFragments Grid;                          // over the segments, built before the first query
  int32_t Drops = 0;                      // drop particles spawned
  // One pool of still water (none while empty); splash particles are counted.
  TFloatRect Pool;
  bool Has_Pool = false;
  float Pool_Acid = 0;  // acid strength of the pool; 0: plain water
  // The level's death checks (bursts, pieces, squeezes) before every tick of the figures.
  bool Check_Deaths = false;
  int32_t Splash_Particles = 0, Splash_Calls = 0;
  TWater* Pool_Water();

  // A closed outline, clockwise on screen, so each edge's normal points out of the solid.
  void Add_Outline(const std::vector<TFloatPoint>& Points, const TSurface& Surface = {});
  // Registers a shape under a figure number.
  void Add_Shape(int32_t Number, const TFigure_Shape_Fixture& Shape);
  // A figure of shape Number placed at (X, Y).
  TVuxter* Add_Figure(int32_t Number, float X, float Y, int32_t Group = 1, float Skid = 0,
                      float Stick = 0);
  // One tick of every figure.
  void Step(int32_t N = 1);
  // Position and velocity bits of every point and the generator state.
  uint64_t Hash() const;

  int32_t Tick_Count() const override { return Tick; }
  float Gravity_Factor() const override { return Gravity; }
  bool Grid_Segment_Hit(float& HX, float& HY, float AX, float AY, float BX, float BY,
                        TCollisionSegment*& Segment) override;
  TFloatRect Grid_Bounds() const override;
  float Weather_Intensity() const override { return Intensity; }
  float Weather_Wetness() const override { return Wetness; }
  void Add_Drop(int32_t, const TFigure_Particle&) override { ++Drops; }
  bool Water_At(TWater*& Water, float X, float Y) override;
  float Water_Surface_Y(const TWater*) const override { return Pool.Y1; }
  bool Water_Is_Acid(const TWater*) const override { return Pool_Acid > 0; }
  float Water_Acid_Strength(const TWater*) const override { return Pool_Acid; }
  void Water_Splash_Particles(TWater*, int32_t N,
                              const std::function<void(TFigure_Particle&)>& Init) override;

 private:
  std::vector<std::pair<size_t, size_t>> Outlines;  // first segment and count
  bool Grid_Dirty = true;
  std::unique_ptr<TWater> Pool_Object;  // made on first use
  void Build_Grid();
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
