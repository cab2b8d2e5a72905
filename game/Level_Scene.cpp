// The level's scenery as the frame draws it: the sky, the lights, and each layer's objects,
// which the level serves to the layer (figures, waters, particle systems, the weather, spline
// objects).
#include "game/Level_u.h"
#include "render/Layers_u.h"
#include "render/Lights_u.h"
#include "render/MDX_u.h"
#include "render/Sky_u.h"
#include "world/Particles_u.h"
#include "world/SplineObj_u.h"
#include "world/Vuxter_u.h"
#include "world/Water_u.h"

namespace {

// The scene that a layer calls back while it renders, serving the level's objects to it. It lives
// only for the length of one Layer_Render call.
class TLevel_Layer_Scene : public TLayer_Scene {
 public:
  explicit TLevel_Layer_Scene(TLevel& L) : Level(L) { Set_Err_Site(518001); }
  TLevel& Level;

  bool Draw_Faces(int32_t Layer) override {
    // False when the level has no figures.
    return Level.Figures && Level.Figures->Draw_Faces(Layer);
  }
  void Draw_All_Figures() override {
    Set_Err_Site(518002);
    if (Level.Figures) Level.Figures->Draw_All();
  }
  void Draw_Water(TWater& Water) override {
    Set_Err_Site(518003);
    int32_t Particles = 0;
    // Triangle counts add up in the frame statistics. The particle count is discarded.
    Water.Draw(Level.Frame_Stats.Mesh_Triangles, Particles);
  }
  bool Particles_Shown() const override { return true; }  // the editor never hides them here
  // True only when the system's emitter belongs to a spline object that sits on the same layer as
  // the system itself.
  bool Drawn_By_Spline_Object(const TParticleSystem& System) const override {
    Set_Err_Site(518004);
    const TSplineObj* O = System.Emiter ? System.Emiter->Spline_Obj : nullptr;
    return O && O->Layer == System.Layer;
  }
  void Draw_Particles(TParticleSystem& System, const TFloatRect& View) override {
    Set_Err_Site(518005);
    // Nothing is drawn while MDX is null.
    if (MDX) System.Render(*MDX, View);
  }
  void Draw_Weather() override {
    Set_Err_Site(518006);
    if (!MDX) return;
    // Draws the weather system and then the two drop systems, skipping any that is null.
    for (TParticleSystem* P : {Level.Weather_System, Level.Drop_Systems[0], Level.Drop_Systems[1]})
      if (P) P->Render(*MDX, View_Rect);
  }
  void Draw_Spline_Object(TSplineObj& Object) override {
    Set_Err_Site(518007);
    int32_t Particles = 0;
    Object.Draw(Level.Frame_Stats.Mesh_Triangles, Particles);
  }
  void Draw_Front_Figures() override {
    Set_Err_Site(518008);
    if (Level.Figures) Level.Figures->Draw_Front();
  }
};

}  // namespace

// Adds the sky's triangles to the frame statistics.
void TLevel_Draw_Hooks::Sky_Draw(TLevel& L) {
  Set_Err_Site(518009);
  if (!L.Sky) return;
  int32_t Triangles = 0;
  L.Sky->Draw(Triangles, false);
  L.Frame_Stats.Mesh_Triangles += Triangles;
}

void TLevel_Draw_Hooks::Sky_Background(TLevel& L) {
  Set_Err_Site(518010);
  if (L.Sky) L.Sky->Draw_Background();
}

void TLevel_Draw_Hooks::Lights_Update_Enabled(TLevel& L) {
  Set_Err_Site(518011);
  if (L.Lights) L.Lights->Update_Enabled();
}

void TLevel_Draw_Hooks::Apply_Lights(TLevel& L, const TFloatRect& Bounds, int32_t Layer) {
  Set_Err_Site(518012);
  if (L.Lights) L.Lights->Apply_To_Rect(Bounds, Layer);
}

// Puts a stack-local scene in place for the one Render call and clears the pointer afterwards, so
// the layers never hold a scene that has gone out of scope. A scene that is already set is kept,
// and it is used as it is.
void TLevel_Draw_Hooks::Layer_Render(TLevel& L, TLayer& Layer) {
  Set_Err_Site(518013);
  if (!L.Layers) return;
  if (L.Layers->Scene) {  // a scene a test put in place
    Layer.Render();
    return;
  }
  TLevel_Layer_Scene Scene(L);
  L.Layers->Scene = &Scene;
  Layer.Render();
  L.Layers->Scene = nullptr;
}
