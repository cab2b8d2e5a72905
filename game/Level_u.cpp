// The level's construction and destruction, its object lists and the clearing of references to
// objects that go away.
#include "game/Level_u.h"
#include "game/GameMan_u.h"

#include "core/MassFile_u.h"
#include "game/GameMan_u.h"
#include "game/Level_World.h"

#include <algorithm>

#include "render/Layers_u.h"
#include "sound/Sounds_u.h"
#include "render/MDX_u.h"
#include "render/VuxFont_u.h"
#include "render/Lights_u.h"
#include "render/Materials_u.h"
#include "render/Sky_u.h"
#include "sound/LevelSound_u.h"
#include "world/Boosts_u.h"
#include "world/ObjLib_u.h"
#include "world/Particles_u.h"
#include "world/Quests_u.h"
#include "world/FrmAnim_u.h"
#include "game/Level_Services.h"
#include "world/SplineAnim_u.h"
#include "world/SplineObj_u.h"
#include "world/Vuxter_u.h"
#include "world/Water_u.h"
#include "world/Wind_u.h"
#include "windows/AseFile_u.h"
#include "windows/MyBrush_u.h"

namespace {

// The star burst of the in-game display's jewel counter.
void Setup_Hud_Burst(TParticleSystem& P) {
  // Sets up an emitter that never bursts by itself (zero burst count and intervals). It sits at a
  // fixed point and fades from opaque white to white at alpha 100.
  Set_Err_Site(530001);
  P.Gravity = 0;
  P.Texture_Name = "Effects\\hvezda_4.png";
  // A system may have no draw material, so lighting is switched off only when one exists.
  if (P.Draw_Material) P.Draw_Material->Lighting = 0;
  TParticleSystem_Emiter& E = *P.Emiter;
  E.Set_Start_Color(Make_Color(255, 255, 255, 255));
  E.Set_End_Color(Make_Color(255, 255, 255, 100));
  E.Burst_Count = 0;
  E.Interval = 0;
  E.Random_Interval = 0;
  E.Speed_Spread = 5.0f;
  // A spread of 2π radians sends particles in every direction.
  E.Angle_Spread = static_cast<float>(2 * 3.14159265358979323846L);
  E.Size_Max = 38.0f;
  E.Size_Min = 18.0f;
  E.Size_Change = -1.0f;
  E.Collide_Edges = 0;
  E.Position = {450, 41};
  E.Direction = {0.3f, 0};
  E.Size = {40, 0};
  E.Water_Splash = 0;
  E.Impact = 0;
  E.Collide_Chance = 0;
  E.Fade_Out = 5;
  E.Damping = 0.97f;
  E.Tracker = 7;
  E.Tracker_Random_Start = 1;
}

// Clamps an index to 0..Count-1 (0 for an empty list).
int32_t Clamp_Index(int32_t Index, size_t Count) {
  Set_Err_Site(530002);
  // An empty list gives 0; callers check emptiness themselves before indexing.
  if (Count == 0) return 0;
  if (Index < 0) return 0;
  // For example, index 7 with 3 entries gives 2, and index -1 gives 0.
  if (static_cast<size_t>(Index) >= Count) return static_cast<int32_t>(Count) - 1;
  return Index;
}

}  // namespace

TLevel::TLevel() {
  Set_Err_Site(530003);
  // The level registers itself as current before any part is built; the destructor clears this
  // only if it is still the current level.
  Current_Level = this;
  Running = 1;
  Edit_View = 0;

  // The view starts as the whole window. Update_View replaces it once a camera and scale exist.
  View = {0, 0, static_cast<float>(Setup.Width), static_cast<float>(Setup.Height)};
  View_Width = Setup.Width;
  View_Height = Setup.Height;
  // The camera starts at the middle of the reference view, whatever the window.
  Camera = View_Centre = {Reference_View_Width * 0.5f, Reference_View_Height * 0.5f};

  // The four border segments form a ring. Prev is (I+3)%4 and Next is (I+1)%4, so segment 0 links
  // back to 3 and on to 1. Border_Index runs from 1 to 4, and Update_View later fills in the ends.
  for (int I = 0; I < 4; ++I) {
    Border_Segments[I].Border_Index = I + 1;
    Border_Segments[I].Prev = &Border_Segments[(I + 3) % 4];
    Border_Segments[I].Next = &Border_Segments[(I + 1) % 4];
  }

  // Figure_World and Figure_Shapes must exist before Figures, which receives pointers to both.
  Figure_World = Make_Level_World(*this);
  Figure_Shapes = std::make_unique<TFigure_Shapes>();
  Figures = std::make_unique<TVuxtersMan>(this, Figure_World.get(), Figure_Shapes.get());
  Particle_Manager = std::make_unique<TParticleSystem_Manager>(this);
  Spline_Animations = std::make_unique<TSplineAnimMan>(this);
  Frame_Animations = std::make_unique<TFrmAnimMan>(this);
  // Figures borrows the face animations, so Frame_Animations has to be created first.
  Figures->Face_Anims = &Frame_Animations->Faces;
  Materials = std::make_unique<TMaterialMan>();
  // The manager is cleared before the level's own systems below are created in it.
  Particle_Manager->Clear();
  Boosts = std::make_unique<TBoosts>(this, true);
  Quests = std::make_unique<TQuests>(this);
  // Hud_Burst, Weather_System and both Drop_Systems are raw pointers to systems held by
  // Particle_Manager.
  Hud_Burst = Particle_Manager->New_Drops(nullptr);
  Setup_Hud_Burst(*Hud_Burst);
  Weather_System = Particle_Manager->New_Rain(300);
  Weather_System->Global = 1;
  Drop_Systems[0] = Particle_Manager->New_Drops(nullptr);
  if (Drop_Systems[0]->Draw_Material) {
    TMaterial& M = *Drop_Systems[0]->Draw_Material;
    // Drop system 0 gets the weather system's material as its parent. Its blend, colour-op and
    // lighting fields are all set to -1.
    M.Parent = Weather_System->Draw_Material;
    M.Src_Blend = M.Dest_Blend = M.Color_Op = M.Lighting = -1;
  }
  Drop_Systems[0]->Emiter->Bounce_Loss = 0.3f;
  Drop_Systems[1] = Particle_Manager->New_Drops(nullptr);
  // Drop system 1 differs from system 0 only in having a collide chance of zero.
  Drop_Systems[1]->Emiter->Collide_Chance = 0;
  Drop_Systems[1]->Emiter->Bounce_Loss = 0.3f;
  Lights = std::make_unique<TLights>(this);
  Spare_Spline_Object = std::make_unique<TSplineObj>(this);
  // The spare spline object is given one mesh up front.
  Spare_Spline_Object->Meshes.Add_Mesh();
  Ase_File = std::make_unique<TAseFile>();
  Groups = std::make_unique<TMultiMultiSelection>(this);
  Selection[0] = std::make_unique<TMultiSelection>(this);
  Selection[1] = std::make_unique<TMultiSelection>(this);
  Sky = std::make_unique<TMSky>(this);
  Fog = std::make_unique<TFog>(this);
  Camera_Effects = std::make_unique<TCameraEffects>();
  Figure_Creator = std::make_unique<TVuxFigureCreator>();
  Brush = std::make_unique<TMyBrush>(this);
  Layers = std::make_unique<TLayers>(this);
  Spare_Water = std::make_unique<TWater>(this);
  // The bitmap font is the texture library's, built once with its glyph pictures; every level
  // still rebuilds its wobble field, which re-seeds the shared generator with 5 and draws from
  // it exactly as building a font does.
  Font = &Library_Font();
  Font->Build_Wobble();
}

TLevel::~TLevel() {
  Set_Err_Site(530004);
  // The sounds made while this level was current go with it: a stopped one-shot would otherwise
  // wait for the listener to leave its range, and one that follows the camera would read it.
  if (Sound_Man) {
    // Runs first, while every other part of the level still exists.
    Sound_Man->Free_Sounds_Of(this);
    Sound_Man->Release_References(this, sizeof *this);
  }
  // First every link between objects goes, so that nothing unlinks from an object already freed.
  for (auto It = Spline_Objects.rbegin(); It != Spline_Objects.rend(); ++It) (*It)->Clear_Refs();
  // Links are cleared in reverse list order for spline objects, winds and sounds, and before any
  // object is freed.
  if (Particle_Manager) Particle_Manager->Clear_Refs();
  for (auto It = Winds.rbegin(); It != Winds.rend(); ++It) (*It)->Clear_Refs();
  for (auto It = Level_Sounds.rbegin(); It != Level_Sounds.rend(); ++It) (*It)->Boost = nullptr;
  if (Boosts) Boosts->Forget_Links();
  if (Quests) Quests->Forget_Links();
  if (Lights) Lights->Forget_Boosts();
  if (Spline_Animations) Spline_Animations->Forget_Objects();
  if (Frame_Animations) Frame_Animations->Clear_Refs();
  if (Spare_Spline_Object) Spare_Spline_Object->Clear_Refs();

  while (!Spline_Objects.empty()) Spline_Objects.pop_back();
  // Particle_Systems holds raw pointers into the manager, so it is emptied before the manager is
  // reset. The four cached system pointers are nulled right after for the same reason.
  Particle_Systems.clear();
  Particle_Manager.reset();
  Weather_System = Hud_Burst = Drop_Systems[0] = Drop_Systems[1] = nullptr;
  while (!Waters.empty()) Waters.pop_back();
  while (!Winds.empty()) Winds.pop_back();
  while (!Level_Sounds.empty()) Level_Sounds.pop_back();

  // Figures goes before Figure_Shapes and Figure_World, whose pointers it received in the
  // constructor.
  Figures.reset();
  Figure_Shapes.reset();
  Figure_World.reset();
  Figure_Creator.reset();
  Sky.reset();
  Fog.reset();
  Camera_Effects.reset();
  Selection[0].reset();
  Selection[1].reset();
  Groups.reset();
  // Segments goes with Grid, which was built from Segments' data.
  Segments.clear();
  Grid.reset();
  Spare_Spline_Object.reset();
  Ase_File.reset();
  Boosts.reset();
  Quests.reset();
  Brush.reset();
  Frame_Animations.reset();
  Lights.reset();
  Spline_Animations.reset();
  Materials.reset();
  Layers.reset();
  Spare_Water.reset();
  // Buffers that MDX keyed to this level are unregistered last.
  if (MDX) MDX->Unregister_Buffers(this);
  if (Current_Level == this) Current_Level = nullptr;
}

TVuxter* TLevel::Player() const {
  // The player is figure 0; with no figures, or no figure manager, the result is null.
  return Figures && !Figures->Items.empty() ? Figures->Items[0].get() : nullptr;
}

std::vector<TSplineObj*> TLevel::Spline_Object_List() const {
  Set_Err_Site(530005);
  std::vector<TSplineObj*> L;
  L.reserve(Spline_Objects.size());
  for (auto& O : Spline_Objects) L.push_back(O.get());
  return L;
}

// ---------------------------------------------------------------------------------------------
// Object lists

TParticleSystem* TLevel::Add_Particle_System() {
  Set_Err_Site(530006);
  // The current selection, which may be null, is passed to New_Drops. The new system then becomes
  // the selected last entry.
  TParticleSystem* P = Particle_Manager->New_Drops(Selected_Particle_System);
  Particle_Systems.push_back(P);
  Select_Particle_System(Particle_System_Count() - 1);
  return P;
}

bool TLevel::Delete_Particle_System(TParticleSystem* System) {
  Set_Err_Site(530007);
  // References are cleared before the index lookup, so this happens even when the system is not
  // listed and false comes back.
  Object_Removed(System);
  const int32_t Index = Index_Of_Particle_System(System);
  if (Index < 0) return false;
  // When the manager refuses the removal, the list stays as it was and false is returned.
  if (!Particle_Manager->Remove(System)) return false;
  Particle_Systems.erase(Particle_Systems.begin() + Index);
  // The same index is reselected and clamped. Deleting the last of 3 systems while index 2 is
  // selected leaves index 1 selected.
  Select_Particle_System(Selected_Particle_System_Index);
  return true;
}

void TLevel::Select_Particle_System(int32_t Index) {
  Set_Err_Site(530008);
  Selected_Particle_System_Index = Clamp_Index(Index, Particle_Systems.size());
  Selected_Particle_System =
      Particle_Systems.empty() ? nullptr : Particle_Systems[Selected_Particle_System_Index];
}

int32_t TLevel::Index_Of_Particle_System(const TParticleSystem* System) const {
  Set_Err_Site(530009);
  for (int32_t I = 0; I < Particle_System_Count(); ++I)
    if (Particle_Systems[I] == System) return I;
  return -1;
}

void TLevel::Delete_Spline_Object(TSplineObj* Obj) {
  Delete_Spline_Object_At(Index_Of_Spline_Object(Obj));
}

void TLevel::Delete_Spline_Object_At(int32_t Index) {
  Set_Err_Site(530010);
  // An out-of-range index does nothing, including the -1 that Index_Of_Spline_Object returns for
  // an unknown object.
  if (Index < 0 || Index >= Spline_Object_Count()) return;
  TSplineObj* Obj = Spline_Objects[Index].get();
  Object_Removed(Obj);
  // Quests gets the index before the erase, while it still names the removed object.
  if (Quests) Quests->Object_Removed(Index);
  Spline_Objects.erase(Spline_Objects.begin() + Index);
  Select_Spline_Object(Selected_Spline_Object_Index);
  // The layers' object assignment and the texture lists are refreshed after the erase, so neither
  // still sees the object.
  if (Layers) Layers->Assign_Objects();
  Refresh_Textures();
}

int32_t TLevel::Index_Of_Spline_Object(const TSplineObj* Obj) const {
  Set_Err_Site(530011);
  for (int32_t I = 0; I < Spline_Object_Count(); ++I)
    if (Spline_Objects[I].get() == Obj) return I;
  return -1;
}

void TLevel::Select_Spline_Object(int32_t Index) {
  Set_Err_Site(530012);
  // An empty list gives index 0 and a null selection.
  Selected_Spline_Object_Index = Clamp_Index(Index, Spline_Objects.size());
  Selected_Spline_Object =
      Spline_Objects.empty() ? nullptr : Spline_Objects[Selected_Spline_Object_Index].get();
}

void TLevel::Select_Water(int32_t Index) {
  Set_Err_Site(530013);
  Selected_Water_Index = Clamp_Index(Index, Waters.size());
  Selected_Water = Waters.empty() ? nullptr : Waters[Selected_Water_Index].get();
}

void TLevel::Select_Wind(int32_t Index) {
  Set_Err_Site(530014);
  Selected_Wind_Index = Clamp_Index(Index, Winds.size());
  Selected_Wind = Winds.empty() ? nullptr : Winds[Selected_Wind_Index].get();
}

TWater* TLevel::Add_Water() {
  Set_Err_Site(530015);
  Waters.push_back(std::make_unique<TWater>(this));
  return Waters.back().get();
}

TSplineObj* TLevel::Add_Spline_Object() {
  Set_Err_Site(530016);
  Spline_Objects.push_back(std::make_unique<TSplineObj>(this));
  return Spline_Objects.back().get();
}

TWind* TLevel::Add_Wind() {
  Set_Err_Site(530017);
  Winds.emplace_back(TWind::Create_Default(this));
  return Winds.back().get();
}

TLevelSound* TLevel::Add_Level_Sound(const std::string& Sample_Name) {
  Set_Err_Site(530018);
  // Ids stay unique within the level even after sounds came from the file with their own.
  const int32_t Id = Next_Level_Sound_Id();
  Level_Sounds.push_back(std::make_unique<TLevelSound>(this, Id));
  Level_Sounds.back()->Sample_Name = Sample_Name;
  return Level_Sounds.back().get();
}

bool TLevel::Water_At(TWater*& Water, float X, float Y) const {
  // Water lookup goes only through the grid. Without one, which happens until
  // Build_Collision_Segments runs, the answer is false.
  return Grid && Grid->Water_At({X, Y}, Water);
}

void TLevel::Refresh_Textures() {
  Set_Err_Site(530020);
  // The texture preload lists of both level slots are the game manager's; nothing to do while
  // no manager exists.
  if (Game_Man) Game_Man->Refresh_Textures();
}

// ---------------------------------------------------------------------------------------------
// Reference clearing. Each overload runs the steps that concern its kind, in the level's order:
// level sounds, waters, spline objects, winds, particle systems, figures, boosts, the spline
// objects' boost links, then the selection and the groups.

namespace {

void Remove_From_Groups(TLevel& L, const void* Object) {
  Set_Err_Site(530021);
  // Only Selection[0] is pruned; Selection[1] is left as it is.
  if (L.Selection[0]) L.Selection[0]->Remove(Object);
  if (L.Groups) L.Groups->Object_Removed(Object);
}

}  // namespace

void TLevel::Object_Removed(TWater* W) {
  Set_Err_Site(530022);
  if (!W) return;
  if (Figures)
    for (auto& F : Figures->Items) {
      if (F->Water == W) F->Water = nullptr;
      // Each vertex in that water also loses its in-water flag, along with the pointer.
      for (TVuxterVertex& P : F->Points)
        if (P.Water == W) {
          P.Water = nullptr;
          P.In_Water = 0;
        }
    }
  Remove_From_Groups(*this, W);
}

void TLevel::Object_Removed(TSplineObj* O) {
  Set_Err_Site(530023);
  if (!O) return;
  // A boost carried by the object drops its link to the object.
  if (O->Boost) O->Boost->Unlink_Spline_Obj();
  Remove_From_Groups(*this, O);
}

void TLevel::Object_Removed(TWind* W) {
  Set_Err_Site(530024);
  if (!W) return;
  for (TParticleSystem* P : Particle_Systems)
    if (P->Emiter->Wind == W) P->Emiter->Wind = nullptr;
  Remove_From_Groups(*this, W);
}

void TLevel::Object_Removed(TParticleSystem* P) {
  Set_Err_Site(530025);
  if (!P) return;
  for (TParticleSystem* Q : Particle_Systems)
    if (Q->Emiter->Source_System == P) Q->Emiter->Source_System = nullptr;
  // Quests gets the system's list index while the system is still listed; Delete_Particle_System
  // calls this before its erase.
  if (Quests) Quests->Particle_System_Removed(Index_Of_Particle_System(P));
  Remove_From_Groups(*this, P);
}

void TLevel::Object_Removed(TVuxter* F) {
  Set_Err_Site(530026);
  if (!F) return;
  for (TParticleSystem* P : Particle_Systems)
    if (P->Emiter->Vuxter == F) P->Emiter->Vuxter = nullptr;
  Remove_From_Groups(*this, F);
}

void TLevel::Object_Removed(TBoost* B) {
  Set_Err_Site(530027);
  if (!B) return;
  for (auto& S : Level_Sounds)
    if (S->Boost == B) S->Clear_Boost();
  if (Boosts) {
    // The boost's index is taken before Remove_Links_To runs.
    if (Quests) Quests->Boost_Removed(Boosts->Index_Of(B));
    Boosts->Remove_Links_To(B);
  }
  // Lights and emitters carried by the boost let go of it too.
  if (Lights) Lights->Boost_Removed(B);
  // Every system the manager holds is scanned, not only those in Particle_Systems.
  if (Particle_Manager)
    for (auto& P : Particle_Manager->Systems)
      if (P->Emiter->Boost == B) P->Emiter->Boost = nullptr;
  // Each spline object still pointing at B makes B unlink. Then B's own spline object is checked
  // once more in case it still points back.
  for (auto& O : Spline_Objects)
    if (O->Boost == B) B->Unlink_Spline_Obj();
  if (B->Spline_Obj && B->Spline_Obj->Boost == B) B->Unlink_Spline_Obj();
  Remove_From_Groups(*this, B);
}

void TLevel::Object_Removed(TLevelSound* S) {
  Set_Err_Site(530028);
  if (!S) return;
  // Level sounds need only the selection and the groups pruned.
  Remove_From_Groups(*this, S);
}
