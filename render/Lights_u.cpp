/*
 * Computes a light's height from its parameter and radius, and keeps Z and the square bounds in
 * step with the radius. The owner starts with its two default lights, adds lights copied from a
 * template, and drops boost pointers when boosts are forgotten or removed.
 */
#include "render/Lights_u.h"

#include <cmath>


float Light_Height(float Param, float Radius) {
  Set_Err_Site(208001);
  // For radius 200, D is -900. Parameter 64 gives -900 - sin(pi/4) * -900, about -263.6.
  const long double D = -std::fabs(static_cast<long double>(Radius)) * 4.5L;
  return static_cast<float>(D - std::sin((1 - Param / 128.0L) * 3.14159265358979323846L / 2) * D);
}

// Set_Radius derives Z and Bounds from the default position and height parameter.
TLight::TLight(TRender_Level* Level_, TLights* Owner_) : Level(Level_), Owner(Owner_) { Set_Radius(200); }

// Detaching clears the boost's back-link, so it never points at a freed light.
TLight::~TLight() { Detach_From_Boost(); }

void TLight::Set_Radius(float R) {
  Set_Err_Site(208002);
  Radius = R;
  Z = Light_Height(Height_Param, R);
  Update_Bounds();
}

// The bounds are a square of side 2 * Radius centred on X and Y, and must be refreshed after any
// of these change.
void TLight::Update_Bounds() { Bounds = {X - Radius, Y - Radius, X + Radius, Y + Radius}; }

TLights::TLights(TRender_Level* Level_) : Level(Level_) {
  Set_Err_Site(208003);
  Defaults.push_back(std::make_unique<TLight>(Level, this));
  // The player light is widened to radius 300.
  Defaults[0]->Set_Radius(300);
  Defaults.push_back(std::make_unique<TLight>(Level, this));
  // Spot 0 makes Device_Params treat this light as directional.
  Defaults[1]->Spot = 0;
  Defaults[1]->Current_Colour = {0.3f, 0.3f, 0.3f, 1};
  // A level without a lights section restarts with these colours.
  Defaults[1]->Base_Colour = Defaults[1]->Current_Colour;
}

TLights::~TLights() = default;

TLight* TLights::Add_Light(const TLight* T) {
  Set_Err_Site(208004);
  Items.push_back(std::make_unique<TLight>(Level, this));
  TLight* L = Items.back().get();
  // Without a template the light keeps its constructor defaults. Position, height parameter and
  // boost are not copied.
  if (T) {
    L->Set_Radius(T->Radius);
    L->Base_Colour = T->Base_Colour;
    L->Current_Colour = T->Current_Colour;
    L->Has_Keys = T->Has_Keys;
    L->Keys = T->Keys;
    L->Key_Time_Min = T->Key_Time_Min;
    L->Key_Time_Range = T->Key_Time_Range;
    L->Keys_In_Order = T->Keys_In_Order;
    L->Blink = T->Blink;
    for (int I = 0; I < 9; ++I) L->Blink_Program[I] = T->Blink_Program[I];
    L->Layer_From = T->Layer_From;
    L->Layer_To = T->Layer_To;
  }
  return L;
}

void TLights::Forget_Boosts() {
  Set_Err_Site(208005);
  for (auto& L : Items) L->Forget_Boost();
  for (auto& L : Defaults) L->Forget_Boost();
}

void TLights::Boost_Removed(TLight_Carrier* B) {
  Set_Err_Site(208006);
  // Only the light's pointer is cleared; B's own Light link is left as it is.
  for (auto* List : {&Items, &Defaults})
    for (auto& L : *List)
      if (L->Boost == B) L->Boost = nullptr;
}
