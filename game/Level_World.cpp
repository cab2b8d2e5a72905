/*
 * Adapts a TLevel to the TVuxter_World interface that the figures query. Each override forwards to
 * the level's tick count, gravity factor, collision grid and border test, waters, weather system,
 * drop systems and boosts. Null water pointers and absent level parts give neutral answers: 0,
 * false, white or -1. The adapter holds only a reference, so the level must outlive it; the
 * level's constructor stores the result of Make_Level_World as its Figure_World.
 * Read_Archive_Entry is a separate helper that reads one entry from the archives by a path below
 * the program folder.
 */
#include "game/Level_World.h"

#include "core/MassFile_u.h"
#include "game/Level_u.h"
#include "world/Boosts_u.h"
#include "world/Particles_u.h"
#include "world/SplineObj_u.h"
#include "world/Water_u.h"

namespace {

// Where and how fast a particle the figure set up moves, and how big it is.
void Put(TParticle& P, const TFigure_Particle& F) {
  // Only position, velocity and size are copied. Other particle fields keep what Spawn gave them
  // unless the caller sets them, as Add_Drop does for Color.
  P.X = F.X, P.Y = F.Y, P.VX = F.VX, P.VY = F.VY, P.Size = F.Size;
}

class TLevel_World : public TVuxter_World {
 public:
  explicit TLevel_World(TLevel& L) : Level(L) { Set_Err_Site(528001); }

  int32_t Tick_Count() const override { return Level.Tick_Count; }
  float Gravity_Factor() const override { return Level.Gravity_Factor; }
  void Trigger_Notice_Arrow() override { Level.Trigger_Notice_Arrow(); }

  bool Grid_Segment_Hit(float& HX, float& HY, float AX, float AY, float BX, float BY,
                        TCollisionSegment*& Segment) override {
    // Without a grid there is never a hit. The two trailing flags match the grid query in
    // TLevel::Cast_Ray.
    return Level.Grid && Level.Grid->Segment_Hit(HX, HY, AX, AY, BX, BY, Segment, true, false);
  }
  bool Border_Hit(float& HX, float& HY, TCollisionSegment*& Segment, float X0, float Y0,
                  float X1, float Y1) override {
    return Level.Border_Hit(HX, HY, Segment, X0, Y0, X1, Y1);
  }
  TFloatRect Grid_Bounds() const override {
    Set_Err_Site(528002);
    // With no grid, the bounds are an empty default rectangle.
    if (!Level.Grid) return {};
    return {Level.Grid->Min_X, Level.Grid->Min_Y, Level.Grid->Max_X, Level.Grid->Max_Y};
  }

  bool Water_At(TWater*& Water, float X, float Y) override { return Level.Water_At(Water, X, Y); }
  float Water_Surface_Y(const TWater* W) const override { return W ? W->Surface_Y : 0; }
  bool Water_Is_Acid(const TWater* W) const override { return W && W->Acid; }
  float Water_Acid_Strength(const TWater* W) const override { return W ? W->Acid_Strength : 0; }
  void Water_Splash(TWater* W, float X, float Strength) override {
    Set_Err_Site(528003);
    if (W) W->Splash(X, Strength);
  }
  void Water_Add_Bubble(TWater* W, int32_t Kind, float X, float Y, float MX, float MY) override {
    Set_Err_Site(528004);
    if (W) W->Add_Bubble(static_cast<uint8_t>(Kind), X, Y, MX, MY, 0);
  }
  void Water_Add_Bubble_Scaled(TWater* W, int32_t Kind, float X, float Y, float MX, float MY,
                               float Scale) override {
    Set_Err_Site(528005);
    if (W) W->Add_Bubble_Scaled(static_cast<uint8_t>(Kind), X, Y, MX, MY, Scale, 0);
  }
  // The splash system spawns with its own draws; the figure's particle then sets it up.
  void Water_Splash_Particles(TWater* W, int32_t N,
                              const std::function<void(TFigure_Particle&)>& Init) override {
    Set_Err_Site(528008);
    TParticleSystem* S = W ? W->Splash_System : nullptr;
    // A water with no splash system or no emitter spawns nothing. The emitter's start and end
    // colours are set to the water's two line colours before any spawn.
    if (!S || !S->Emiter) return;
    S->Emiter->Set_Start_Color(W->Line_Color);
    S->Emiter->Set_End_Color(W->Line_Color_2);
    for (int32_t I = 0; I < N; ++I) {
      TParticle* P = S->Emiter->Spawn(1);
      // Stops at the first failed spawn, so fewer than N particles may appear. Init runs once for
      // each particle actually spawned.
      if (!P) return;
      TFigure_Particle F;
      Init(F);
      Put(*P, F);
    }
  }

  float Weather_Intensity() const override {
    return Level.Weather_System ? Level.Weather_System->Intensity : 0;
  }
  float Weather_Wetness() const override {
    return Level.Weather_System ? Level.Weather_System->Wetness : 0;
  }
  TColor Weather_Color() const override {
    return Level.Weather_System ? Level.Weather_System->Splash_Color : Color_White;
  }
  // The drop system spawns with its own draws; the figure's particle then sets it up.
  void Add_Drop(int32_t System, const TFigure_Particle& F) override {
    Set_Err_Site(528006);
    // Only indexes 0 and 1 name a drop system; any other index drops the particle silently.
    TParticleSystem* S = System == 0 || System == 1 ? Level.Drop_Systems[System] : nullptr;
    TParticle* P = S ? S->Emiter->Spawn(1) : nullptr;
    if (!P) return;
    Put(*P, F);
    P->Color = F.Color;
  }

  float Nearest_Boost_Of_Type(TFloatPoint P, int32_t Kind) override {
    // Returns -1 when the level has no boost list.
    return Level.Boosts ? Level.Boosts->Nearest_Of_Type(P, Kind) : -1;
  }
  bool Touch_Owner(TVuxter& Figure, TSplineObj* Owner) override {
    Set_Err_Site(528009);
    // Returns true only when the owner carries a boost, after that boost's Touch has run on the
    // figure.
    if (!Owner || !Owner->Boost) return false;
    Owner->Boost->Touch(Figure);
    return true;
  }

 private:
  TLevel& Level;
};

}  // namespace

std::unique_ptr<TVuxter_World> Make_Level_World(TLevel& Level) {
  return std::make_unique<TLevel_World>(Level);
}

bool Read_Archive_Entry(const std::string& Path, std::vector<uint8_t>& Bytes) {
  Set_Err_Site(528007);
  // Path is appended to Exe_Dir as it stands, with no separator added.
  const std::string Full = Exe_Dir + Path;
  if (!File_In_Archive(Full)) return false;
  int32_t Size = 0;
  // The size the archive reports is discarded; the result is the read's own success.
  return Archives->Read_File(Full, Bytes, Size);
}
