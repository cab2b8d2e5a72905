/*
 * Builds the level that the control tests tick, restart and replay. It adds one outline object,
 * two ring shapes, two figures and the player's keys, then restarts the level. Control_Script
 * emits a key cycle that repeats every 600 steps. Step_Hashes collects the per-step hashes, so two
 * runs can be compared.
 */
#include "tests/support/Control_Scene.h"

#include "game/Level_u.h"
#include "tests/support/Figure_Writers.h"
#include "tests/support/Level_Builder.h"
#include "world/Vuxter_u.h"

void Build_Control_Scene(TLevel& L) {
  Set_Headless_Setup();
  Build_Layers(L, 0, {1.0f});
  // Clockwise on screen: a valley between two walls, the floor running left to right and then
  // up the slope.
  Add_Outline_Object(L, {{-1100, -600}, {-1000, -600}, {-1000, 0}, {200, 0}, {1000, -291},
                         {1000, -600}, {1100, -600}, {1100, 400}, {-1100, 400}});
  // Shape 1 is a 16-point vux ring and shape 2 a 12-point balloon ring; the figures below refer to
  // them by these numbers.
  L.Figure_Shapes->Put(1, Shape_Of(Ring_Shape(16, 30)));
  L.Figure_Shapes->Put(2, Shape_Of(Ring_Shape(12, 25, Material_Balloon)));
  const struct {
    int32_t Shape;
    float X, Y;
  } Figures[] = {{1, -300, -60}, {2, 100, -80}};
  for (const auto& D : Figures) {
    TVuxter* F = L.Figures->Add_Original();
    F->Start_Figure = D.Shape;
    F->Set_Figure(D.Shape);
    // Each figure takes its shape before Place_At moves it to its start position.
    F->Apply_Figure(true, true, 1.0f);
    F->Place_At(true, D.X, D.Y);
  }
  TVuxter* P = L.Player();
  P->Key_Left = 37, P->Key_Right = 39, P->Key_Turbo = 17, P->Key_Jump = 38, P->Key_Action = 40;
  // Collision segments are built after the outline and the figures exist, and view and camera are
  // updated before the restart.
  L.Build_Collision_Segments();
  L.Update_View();
  L.Update_Camera();
  L.Restart(false, false);
}

std::vector<TKey_Event> Control_Script(int32_t Steps) {
  std::vector<TKey_Event> S;
  // Only whole cycles are emitted. With Steps 1300 there are cycles at 0 and 600 and the last 100
  // steps get no keys; with Steps under 600 the script is empty.
  for (int32_t Base = 0; Base + 600 <= Steps; Base += 600) {
    S.push_back({Base + 20, true, 39});
    // Turbo is held for 40 steps while right is down.
    S.push_back({Base + 120, true, 17});
    S.push_back({Base + 160, false, 17});
    S.push_back({Base + 250, true, 38});
    // Jump is pressed for a single step.
    S.push_back({Base + 251, false, 38});
    S.push_back({Base + 300, false, 39});
    S.push_back({Base + 320, true, 37});
    S.push_back({Base + 330, true, 39});  // both held: rolls right
    S.push_back({Base + 340, false, 39});
    S.push_back({Base + 480, false, 37});
  }
  return S;
}

// From skips the first steps; a From past the end gives an empty list.
std::vector<uint64_t> Step_Hashes(const THeadless_Host& Host, size_t From) {
  std::vector<uint64_t> H;
  for (size_t I = From; I < Host.Steps.size(); ++I) H.push_back(Host.Steps[I].Hash);
  return H;
}
