// The renderer's states: the per-frame defaults, the caches in front of the states that change
// most (lighting, blend pair, stage-0 colour operation), alpha test, depth, textures and lights.
// The caches hold because every change of those states goes through them; the defaults put
// device and caches back in step at the start of every frame.
#include "core/Numbers.h"
#include "render/MDX_Frame.h"
#include "render/MDX_u.h"
#include "render/TexLib_u.h"

using gfx::TRender_State;
using gfx::TStage_State;

namespace {
void State(TMDX& M, TRender_State S, uint32_t Value) {
  if (M.Device) M.Device->Set_Render_State(S, Value);
}
void Stage(TMDX& M, TStage_State S, uint32_t Value) {
  if (M.Device) M.Device->Set_Texture_Stage_State(0, S, Value);
}
}  // namespace

void TMDX::Set_Default_States() {
  State(*this, TRender_State::Cull_Mode, gfx::Cull_None);
  State(*this, TRender_State::Lighting, 1);
  Lighting_Cache = 1;

  Set_Depth(false, gfx::Cmp_Always);

  // Pixels of alpha 0 are never drawn.
  State(*this, TRender_State::Alpha_Ref, 0);
  State(*this, TRender_State::Alpha_Test_Enable, 1);
  State(*this, TRender_State::Alpha_Func, gfx::Cmp_Greater);

  State(*this, TRender_State::Dither_Enable,
        Present_Params.Back_Buffer_Format == gfx::TFormat::R5G6B5 ? 1 : 0);
  State(*this, TRender_State::Ambient, 0xFF010101u);

  Stage(*this, TStage_State::Color_Op, gfx::Top_Modulate);
  Color_Op_Cache = static_cast<int32_t>(gfx::Top_Modulate);
  Stage(*this, TStage_State::Color_Arg1, gfx::TA_Diffuse);
  Stage(*this, TStage_State::Color_Arg2, gfx::TA_Texture);
  Stage(*this, TStage_State::Alpha_Op, gfx::Top_Modulate);
  Stage(*this, TStage_State::Alpha_Arg1, gfx::TA_Diffuse);
  Stage(*this, TStage_State::Alpha_Arg2, gfx::TA_Texture);

  State(*this, TRender_State::Alpha_Blend_Enable, 1);
  State(*this, TRender_State::Blend_Op, gfx::Blend_Op_Add);
  State(*this, TRender_State::Src_Blend, gfx::Blend_Src_Alpha);
  State(*this, TRender_State::Dest_Blend, gfx::Blend_Inv_Src_Alpha);
  Src_Blend_Cache = static_cast<int32_t>(gfx::Blend_Src_Alpha);
  Dest_Blend_Cache = static_cast<int32_t>(gfx::Blend_Inv_Src_Alpha);
  State(*this, TRender_State::Separate_Alpha_Blend_Enable, 1);
  State(*this, TRender_State::Blend_Op_Alpha, gfx::Blend_Op_Add);
  State(*this, TRender_State::Src_Blend_Alpha, gfx::Blend_Src_Alpha);
  State(*this, TRender_State::Dest_Blend_Alpha, gfx::Blend_Inv_Src_Alpha);

  // While a transition effect runs it paints the whole screen, so the old frame stays.
  TFrame_Level* Level = Frame_Current_Level();
  if (!Level || Level->Get_Transition_Countdown() <= 0) {
    if (Device) Device->Clear(gfx::Clear_Target | gfx::Clear_ZBuffer, 0x00000000u, 0.0f, 0);
    if (Level && !Level->Is_Loading()) Level->Draw_Sky_Background();
  }
}

void TMDX::Set_Lighting(bool On) {
  uint8_t Value = On ? 1 : 0;
  if (Value == Lighting_Cache) return;
  Lighting_Cache = Value;
  State(*this, TRender_State::Lighting, Value);
}

void TMDX::Set_Alpha_Test(float Ref) {
  State(*this, TRender_State::Alpha_Test_Enable, Ref >= 0 ? 1 : 0);
  // A reference from a file may be anything; the device takes a byte.
  State(*this, TRender_State::Alpha_Ref,
        static_cast<uint32_t>(Checked_Trunc(static_cast<long double>(Ref) * 255, 0, 255)));
}

bool TMDX::Set_Blend(int32_t Src, int32_t Dest) {
  TFrame_Level* Level = Frame_Current_Level();
  if (Level && Level->In_Edit_View()) {
    Src = static_cast<int32_t>(gfx::Blend_Src_Alpha);
    Dest = static_cast<int32_t>(gfx::Blend_Inv_Src_Alpha);
  }
  if (Src != Src_Blend_Cache) {
    Src_Blend_Cache = Src;  // taken even when the call fails
    if (!Device ||
        !Device->Set_Render_State(TRender_State::Src_Blend, static_cast<uint32_t>(Src)))
      return false;
  }
  if (Dest != Dest_Blend_Cache) {
    Dest_Blend_Cache = Dest;
    if (!Device ||
        !Device->Set_Render_State(TRender_State::Dest_Blend, static_cast<uint32_t>(Dest)))
      return false;
  }
  return true;
}

void TMDX::Normal_Blend_Textured() {
  if (Set_Blend(gfx::Blend_Src_Alpha, gfx::Blend_Inv_Src_Alpha)) Set_Color_Op(gfx::Top_Modulate);
}

void TMDX::Normal_Blend_Untextured() {
  if (Set_Blend(gfx::Blend_Src_Alpha, gfx::Blend_Inv_Src_Alpha)) Set_Color_Op(gfx::Top_Disable);
}

void TMDX::Set_Depth(bool Enable, uint32_t Z_Func) {
  if (Has_W_Buffer()) {
    State(*this, TRender_State::Z_Enable, Enable ? gfx::ZB_Use_W : gfx::ZB_False);
    State(*this, TRender_State::Z_Write_Enable, Enable ? 1 : 0);
    State(*this, TRender_State::Z_Func, Z_Func);
  } else {
    State(*this, TRender_State::Z_Enable, gfx::ZB_False);
    State(*this, TRender_State::Z_Write_Enable, 0);
    State(*this, TRender_State::Z_Func, gfx::Cmp_Always);
  }
}

bool TMDX::Set_Texture(TMyTexture* Texture) {
  return Set_Texture_Raw(Texture ? Texture->Texture.get() : nullptr);
}

bool TMDX::Set_Light(int32_t Index, const gfx::TLight& Light) {
  if (!Device || Index < 0) return false;
  gfx::TMaterial Material;
  Material.Diffuse = gfx::TColor_Value{1, 1, 1, 1};
  Device->Set_Material(Material);
  if (!Device->Set_Light(static_cast<uint32_t>(Index), Light)) return false;
  return Device->Light_Enable(static_cast<uint32_t>(Index), true);
}

bool TMDX::Disable_Light(int32_t Index) {
  return Device && Index >= 0 && Device->Light_Enable(static_cast<uint32_t>(Index), false);
}
