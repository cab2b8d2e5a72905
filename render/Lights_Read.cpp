#include "core/MassFile_u.h"
#include "core/Record_Count.h"
#include "render/Lights_u.h"
#include "render/Render_Level.h"

void TLight::Load_From_Stream(TMassFileStream& S, bool In_Level) {
  Set_Err_Site(207001);
  Radius = S.Read_Single();
  S.Read_Color_F(Base_Colour);
  Height_Param = S.Read_Single();
  X = S.Read_Single();
  Y = S.Read_Single();
  Z = S.Read_Single();
  Spot = S.Read_Single();
  Layer_From = S.Read_Int();
  Layer_To = S.Read_Int();
  Has_Keys = S.Read_Byte();
  if (Has_Keys) {
    Key_Time_Min = S.Read_Int();
    Key_Time_Range = S.Read_Int();
    const int32_t N = Checked_Count(S, S.Read_Int(), 4, "light key");
    Keys.resize(static_cast<size_t>(N));
    for (TFloatColor& K : Keys) {
      TColor C;
      S.Read_Color(C);
      K = {(C & 0xFF) / 255.0f, ((C >> 8) & 0xFF) / 255.0f, ((C >> 16) & 0xFF) / 255.0f,
           ((C >> 24) & 0xFF) / 255.0f};
    }
  }
  if (S.Read_Byte() == 0xC8) {
    Boost_Index = S.Read_Int();
    // A boost index the level does not hold links nothing.
    if (In_Level && Level)
      if (TLight_Carrier* B = Level->Light_Carrier(Boost_Index)) Attach_To_Boost(B, false);
  }
  Keys_In_Order = S.Read_Byte();
  if (S.Read_Byte() == 0xDE) {
    Blink = S.Read_Byte();
    for (int32_t& V : Blink_Program) V = S.Read_Int();
  }
  S.Skip(4);
  Current_Colour = Base_Colour;
  Update_Bounds();
  Z = Light_Height(Height_Param, Radius);
}

void TLights::Load_From_Level(TMassFileStream& S) {
  Set_Err_Site(207002);
  Lights_On = S.Read_Byte();
  // A light record takes at least 56 bytes.
  const int32_t Count = Checked_Count(S, S.Read_Int(), 56, "light");
  S.Skip(20);
  const int32_t N = S.Read_Int();
  if (N > 0) {
    Checked_Count(S, N, 56, "default light");
    while (static_cast<int32_t>(Defaults.size()) < N)
      Defaults.push_back(std::make_unique<TLight>(Level, this));
    for (int32_t I = 0; I < N; ++I) Defaults[I]->Load_From_Stream(S, true);
    // The section's defaults are the level's: a level that lists one light has no sun or moon.
    Defaults.resize(static_cast<size_t>(N));
  }
  S.Skip(28);
  // The section replaces the list; a boost whose light goes with it forgets that light.
  for (auto& L : Items)
    if (L->Boost && L->Boost->Light == L.get()) L->Boost->Light = nullptr;
  Items.clear();
  for (int32_t I = 0; I < Count; ++I) {
    Items.push_back(std::make_unique<TLight>(Level, this));
    Items.back()->Load_From_Stream(S, true);
  }
  S.Skip(32);
}
