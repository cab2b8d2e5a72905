// Small services of the level that other parts call: floating text hints, the notice arrows that
// tell the player that jewels are still missing, the star burst of the jewel counter, level
// sounds by id, the figure textures a level needs, the end of a level, the transition sound and
// the key pictures of the main menu. Also the level's own steps that the tick, the restart and
// the drawing reach through their hooks: the menus, the screens and the hints.
#include <algorithm>
#include <cctype>

#include "core/My_Geometry.h"
#include "core/Texts_u.h"
#include "game/GameMan_u.h"
#include "game/Level_u.h"
#include "game/Play_Level.h"
#include "render/MDX_u.h"
#include "render/Mesh_u.h"
#include "render/Materials_u.h"
#include "render/TexLib_u.h"
#include "render/VuxFont_u.h"
#include "sound/LevelSound_u.h"
#include "sound/Sounds_u.h"
#include "world/Boosts_u.h"
#include "world/Particles_u.h"
#include "world/Quests_u.h"
#include "world/SplineObj_u.h"
#include "world/Vuxter_u.h"

namespace {

// Returns an uppercased copy. Each char goes through unsigned char first, because std::toupper is
// undefined for negative values other than EOF. Localise_Intro_Credits uses it to compare the map
// name with "INTRO.MAP" without regard to case.
std::string Upper(std::string S) {
  Set_Err_Site(510001);
  for (char& C : S) C = static_cast<char>(std::toupper(static_cast<unsigned char>(C)));
  return S;
}

// Returns a lowercased copy, converting each char the same way as Upper. Draw_Main_Menu_Keys uses
// it to compare the map name with "_mainmenu_.map".
std::string Lower(std::string S) {
  Set_Err_Site(510002);
  for (char& C : S) C = static_cast<char>(std::tolower(static_cast<unsigned char>(C)));
  return S;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// The level's own drawing steps

bool TLevel_Draw_Hooks::End_Menu_Open(TLevel& L) { return L.End_Screen_Open != 0; }
// The help screen is the boost-icon screen: its open flag is Boost_Icons_Open, and
// Help_Screen_Draw draws Draw_Boost_Icons_Screen.
bool TLevel_Draw_Hooks::Help_Screen_Open(TLevel& L) { return L.Boost_Icons_Open != 0; }
bool TLevel_Draw_Hooks::Time_Out_Open(TLevel& L) { return L.Time_Out_Open != 0; }
void TLevel_Draw_Hooks::End_Menu_Draw(TLevel& L) { L.Draw_End_Screen(); }
void TLevel_Draw_Hooks::Help_Screen_Draw(TLevel& L) { L.Draw_Boost_Icons_Screen(); }
void TLevel_Draw_Hooks::Time_Out_Draw(TLevel& L) { L.Draw_Time_Out(); }
void TLevel_Draw_Hooks::Main_Menu_Keys(TLevel& L) { L.Draw_Main_Menu_Keys(); }
void TLevel_Draw_Hooks::Draw_Menu(TLevel& L, int32_t Alpha) {
  // Alpha is clamped before it is narrowed to uint8_t, so 300 gives 255 and -5 gives 0 instead of
  // wrapping.
  L.Draw_Menu(static_cast<uint8_t>(std::clamp(Alpha, 0, 255)));
}
void TLevel_Draw_Hooks::Notice_Arrows(TLevel& L) { L.Draw_Notice_Arrow(); }
int32_t TLevel_Draw_Hooks::Notice_Pulse(TLevel& L) {
  // The phase is reported only while the pulse runs (Counter > 0). Otherwise the result is 0,
  // which Draw_Hud reads as no pulse on the collected counter.
  return L.Notice.Counter > 0 ? L.Notice.Phase : 0;
}
void TLevel_Draw_Hooks::Loading_Text(TLevel& L) { L.Draw_Loading_Line(); }

// ---------------------------------------------------------------------------------------------
// Text hints

int32_t TLevel::Add_Text_Hint(const std::u16string& Text, const TFloatPoint& Position,
                              int32_t Hold, uint32_t Colour, uint8_t Flag) {
  Set_Err_Site(510004);
  TXHint H;
  // Pre-increment means the first hint after Clear_Text_Hints gets id 1. The returned id is the
  // key that Draw_Text_Hint looks for.
  H.Id = ++Text_Hint_Id;
  H.Text = Text;
  H.X = Position.X;
  H.Y = Position.Y;
  H.Hold_Length = Hold;
  H.Colour = Colour;
  H.Flag = Flag;
  Text_Hints.push_back(std::move(H));
  return Text_Hint_Id;
}

void TLevel::Age_Hints(int32_t Steps) {
  Set_Err_Site(510024);
  // The notice pulse is advanced here and again inside Tick_Text_Hints, so one call moves it by
  // twice Steps.
  Age_Score_Hints(Steps);
  Notice.Advance(Steps);  // the score hints' share of the pulse
  Tick_Text_Hints(Steps);
}

void TLevel::Tick_Text_Hints(int32_t Steps) {
  Set_Err_Site(510005);
  Notice.Advance(Steps);
  for (size_t I = Text_Hints.size(); I-- > 0;) {
    TXHint& H = Text_Hints[I];
    // Age grows up to a quarter of Life, then stops while Hold counts up to Hold_Length, then
    // grows again. With Life 150, Hold_Length 40 and Steps 1, the hint ages 0 to 38, holds for 40
    // calls, ages to 150, and is erased.
    if (H.Age <= H.Life / 4 || H.Hold >= H.Hold_Length)
      H.Age += Steps;
    else
      H.Hold += Steps;
    if (H.Age >= H.Life) Text_Hints.erase(Text_Hints.begin() + static_cast<ptrdiff_t>(I));
  }
}

bool TLevel::Draw_Text_Hint(int32_t Id) {
  Set_Err_Site(510006);
  bool Drawn = false;
  TLevel_Draw_Hooks& Hk = Level_Draw_Hooks();
  for (const TXHint& H : Text_Hints) {
    if (H.Id != Id) continue;
    Drawn = true;
    // T is the fraction of life used; a Life of 0 or less counts as fully aged (T = 1).
    const float T = H.Life > 0 ? static_cast<float>(H.Age) / H.Life : 1;
    if (T < 0.25f) {
      // During the first quarter the text is centred and unfaded, and grows from scale 0.1 to 1.0
      // at T = 0.25 (0.1 + 3.6 × 0.25).
      Hk.Text(H.Text, H.Colour, H.X, H.Y, 0.1f + 3.6f * T, 1, true, 0, 0);
      continue;
    }
    // C maps the remaining life (T from 0.25 to 1) onto 0 to 1. Alpha, taken from the colour's top
    // byte, falls by Ease_In(C) of itself. The wobble grows to amplitude 0.3, and its phase is
    // offset by 2000 × Id so that hints do not wobble in step.
    const float C = (T - 0.25f) / 0.75f;
    const int32_t A = static_cast<int32_t>(H.Colour >> 24);
    const int32_t New_A = A - static_cast<int32_t>(Ease_In(C) * A);
    const TColor Col = (H.Colour & 0x00FFFFFFu) |
                       (static_cast<uint32_t>(std::clamp(New_A, 0, 255)) << 24);
    Hk.Text(H.Text, Col, H.X, H.Y, 1, 2, true, 0.3f * C, 2000.0f * H.Id + 700 * C);
  }
  // The result is true when a hint with this id is still listed. Ids are handed out by increment
  // and reset only together with the list, so they are unique within it.
  return Drawn;
}

void TLevel::Clear_Text_Hints() {
  Set_Err_Site(510007);
  Text_Hints.clear();
  Text_Hint_Id = 0;
}

// ---------------------------------------------------------------------------------------------
// Goals, the notice arrows and the collect burst

void TNotice_Pulse::Advance(int32_t Steps) {
  Set_Err_Site(510008);
  // A Counter of 0 or less means idle. A running pulse counts up to 250 and then stops at 0, while
  // Phase cycles through 0 to 49.
  if (Counter <= 0) return;
  Counter += Steps;
  // Example: Counter 248 with Steps 5 becomes 253, which is over 250, so the pulse ends and Phase
  // stays where it was.
  if (Counter > 250)
    Counter = 0;
  else
    Phase = (Phase + Steps) % 50;
}

void TNotice_Pulse::Trigger() {
  Set_Err_Site(510009);
  // From idle, the pulse starts at Counter 1 and Phase 0. Once past the fade-in (Counter > 25),
  // Counter is pulled back into 25 to 74, keeping its place in the 50-tick cycle; 200 becomes 175
  // % 50 + 25 = 50. A Counter from 1 to 25 is left alone.
  if (Counter <= 0) {
    Phase = 0;
    Counter = 1;
  } else if (Counter > 25) {
    Counter = (Counter - 25) % 50 + 25;
  }
}

int32_t TNotice_Pulse::Alpha() const {
  // Alpha fades in over Counter 0 to 24, stays full through 225, and fades out to 0 at 250. The
  // result is then scaled to at most 170; Counter 12 gives 12 × 255 / 25 = 122, then 122 × 170 /
  // 255 = 81.
  Set_Err_Site(510010);
  int32_t A;
  if (Counter <= 24)
    A = Counter * 255 / 25;
  else if (Counter <= 225)
    A = 255;
  else
    A = (250 - Counter) * 255 / 25;
  return std::clamp(A, 0, 255) * 170 / 255;
}

bool TLevel::Goals_Met(bool Check_Collectibles, bool Check_Quests) {
  Set_Err_Site(510011);
  const TVuxter* P = Player();
  // With no player the score counts as 0. Quests are checked only when the level has a quest list.
  if (Check_Collectibles && (P ? P->Score : 0) < Required_Count) return false;
  if (Check_Quests && Quests && !Quests->All_Done()) return false;
  return true;
}

void TLevel::Trigger_Notice_Arrow() {
  Set_Err_Site(510012);
  const TVuxter* P = Player();
  // The arrows are triggered only when collectibles are still missing while the quests are done;
  // Goals_Met(false, true) checks only the quests.
  if ((P ? P->Score : 0) < Required_Count && Goals_Met(false, true)) Notice.Trigger();
}

void TLevel::Draw_Notice_Arrow() {
  Set_Err_Site(510013);
  if (Notice.Counter <= 0) return;
  if (!TexLib || !TexLib->Probe("Menu\\nottice_arrow.png")) return;
  // P folds Phase 0 to 49 into a rise and fall over 0 to 24, so the two arrows swing inward by up
  // to 25 × Ease_In(0.96) and back.
  const int32_t P = Notice.Phase > 24 ? 50 - Notice.Phase : Notice.Phase;
  const float Swing = 25 * Ease_In(0.04f * P);
  const TColor C = Make_Color(255, 88, 88, static_cast<uint8_t>(Notice.Alpha()));
  // The arrows sit 150 units either side of the display's centre at height 40, so Hud_Size must
  // already be set by Draw_Hud.
  const float Mid = Hud_Size[0] / 2;
  // Unlit sprites with the normal blend, the right one mirrored.
  Draw_Sprite("Menu\\nottice_arrow.png", {Mid + 150 - Swing, 40}, -1, 1, 0, C, 0,
              gfx::Top_Modulate, false);
  Draw_Sprite("Menu\\nottice_arrow.png", {Mid - 150 + Swing + 3, 40}, 1, 1, 0, C, 0,
              gfx::Top_Modulate, false);
}

void TLevel::Collect_Burst() {
  Set_Err_Site(510014);
  // The direction is set even when there is no burst emitter, so the counter's pulse still starts.
  Collect_Pulse_Direction = 1;
  if (!Hud_Burst || !Hud_Burst->Emiter) return;
  TParticleSystem_Emiter& E = *Hud_Burst->Emiter;
  E.Cycle_On = 1;
  const TVuxter* P = Player();
  const int32_t Score = P ? P->Score : 0;
  const std::u16string Text =
      Utf8_To_Wide(std::to_string(Score) + "\\" + std::to_string(Required_Count));
  const float W = Font ? Font->Text_Width(Text) : 0;
  E.Size.X = W;
  E.Position.X = 512 - W / 2;
  if (Hud_Burst->Draw_Material) {
    Hud_Burst->Draw_Material->Src_Blend = Blend_Presets[1].Src;
    Hud_Burst->Draw_Material->Dest_Blend = Blend_Presets[1].Dest;
  }
  // The colours follow the counter's scheme: red while collectibles are missing, blue once all are
  // collected.
  if (Score < Required_Count) {
    E.Set_Start_Color(Make_Color(255, 120, 120, 255));
    E.Set_End_Color(Make_Color(255, 140, 140, 255));
  } else {
    E.Set_Start_Color(Make_Color(117, 123, 238, 255));
    E.Set_End_Color(Make_Color(130, 140, 238, 255));
  }
  // Only 100 particles are spawned when more than 400 are already alive; otherwise 200.
  E.Spawn(Hud_Burst->Live_Count > 400 ? 100 : 200);
}

bool TLevel::All_Collected() const {
  Set_Err_Site(510015);
  const TVuxter* P = Player();
  return (P ? P->Score : 0) >= Required_Count;
}

// ---------------------------------------------------------------------------------------------
// Level sounds

int32_t TLevel::Next_Level_Sound_Id() {
  Set_Err_Site(510016);
  // Next_Sound_Id is first raised above every existing sound's id, so a new id never repeats one
  // in the list. With ids 3 and 7 and Next_Sound_Id 1, the call returns 8 and leaves 9.
  for (const auto& S : Level_Sounds)
    if (S->Id >= Next_Sound_Id) Next_Sound_Id = S->Id + 1;
  return Next_Sound_Id++;
}

TLevelSound* TLevel::Level_Sound_By_Id(int32_t Id) const {
  Set_Err_Site(510017);
  // Id 0 stands for no sound, so it is never looked up.
  if (Id == 0) return nullptr;
  for (const auto& S : Level_Sounds)
    if (S->Id == Id) return S.get();
  return nullptr;
}

void TLevel::Reset_Level_Sounds() {
  Set_Err_Site(510018);
  for (auto& S : Level_Sounds) {
    S->Reset_Position();
    S->Countdown = 0;
  }
}

// ---------------------------------------------------------------------------------------------
// Preloading, the end of a level, transitions, the main menu's keys, credits

void TLevel::Collect_Figure_Textures(std::vector<std::string>& Names, int32_t& Count) const {
  Set_Err_Site(510019);
  // Names is a buffer the caller sizes, and Count says how many entries are filled. Add ignores
  // numbers without a texture, stops once the buffer is full and skips names already present.
  // Numbers 50 and 51 share the textures of 2 and 4.
  Count = 0;
  auto Add = [&](int32_t Number) {
    const char* Name = nullptr;
    switch (Number) {
      case 1: Name = "VuxStar"; break;
      case 2: case 50: Name = "AirStar"; break;
      case 3: Name = "WaterStar"; break;
      case 4: case 51: Name = "VuxBall"; break;
      case 5: Name = "AirBall"; break;
      case 6: Name = "WaterBall"; break;
      case 7: Name = "VuxCube"; break;
      case 8: Name = "AirCube"; break;
      case 9: Name = "WaterCube"; break;
      default: return;
    }
    if (Count >= static_cast<int32_t>(Names.size())) return;
    // The search for duplicates covers only the filled part, Names[0..Count).
    if (std::find(Names.begin(), Names.begin() + Count, Name) != Names.begin() + Count) return;
    Names[static_cast<size_t>(Count++)] = Name;
  };
  if (const TVuxter* P = Player()) {
    Add(P->Start_Figure);
    Add(P->Figure_Number);
  }
  if (Boosts)
    for (const auto& B : Boosts->Items)
      if (B->Boost_Type == 1) Add(B->Param_Int(4));
}


void TLevel::Draw_Main_Menu_Keys() {
  Set_Err_Site(510020);
  // Keys are drawn only when hints are on, the player uses the default keys, and the map file is
  // _mainmenu_.map in any case.
  if (!Show_Menu_Key_Hints) return;
  const TVuxter* Pl = Player();
  if (!Pl || !Pl->Has_Default_Keys()) return;
  if (Lower(Map_Name_Of(File_Path)) != "_mainmenu_.map") return;
  TLevel_Draw_Hooks& H = Level_Draw_Hooks();
  // Ht keeps the view's aspect at width 1024, so 1920 × 1080 gives 576. With no width yet, 768 is
  // used.
  const float Ht = View_Width > 0 ? 1024.0f * View_Height / View_Width : 768;
  H.Set_View(0, 0, 1024, Ht);
  H.Set_Lighting(false);
  // P rises from 0 to 127 and falls back over about 86 ticks. The left, right and ctrl keys use 62
  // + P while up uses 189 − P, so they fade against each other and their sum stays 251.
  int32_t P = (3 * Tick_Count) % 256;
  if (P > 127) P = 255 - P;
  // White sprites, unscaled and unlit, with the normal textured blend.
  auto Key = [&](const char* Pic, float X, float Y, int32_t Alpha) {
    Draw_Sprite(Pic, {X, Y}, 1, 1, 0,
                Make_Color(255, 255, 255, static_cast<uint8_t>(std::clamp(Alpha, 0, 255))), 0,
                gfx::Top_Modulate, false);
  };
  Key("Menu\\Key left.png", 512 - 45, Ht / 2 + 264, 62 + P);
  Key("Menu\\Key right.png", 512 + 45, Ht / 2 + 264, 62 + P);
  Key("Menu\\Key up.png", 512, Ht / 2 + 244, 189 - P);
  Key("Menu\\Key ctrl.png", 512 - 105, Ht / 2 + 264, 62 + P);
}

void TLevel::Optimize_Textures() {
  Set_Err_Site(510021);
  // Each spline object chooses its texture levels, then All_Meshes is invalidated.
  // Deoptimize_Textures undoes the choice with Restore_Textures and invalidates the meshes the
  // same way.
  for (auto& O : Spline_Objects) O->Choose_Texture_Levels();
  All_Meshes.Invalidate_All();
}

void TLevel::Deoptimize_Textures() {
  Set_Err_Site(510022);
  for (auto& O : Spline_Objects) O->Restore_Textures();
  All_Meshes.Invalidate_All();
}

void TLevel::Localise_Intro_Credits() {
  Set_Err_Site(510023);
  // Only the intro map is changed. A particle system whose text equals one of the English credit
  // lines gets Texts at that line's index; the first match wins, and texts not listed are kept.
  if (Upper(Map_Name_Of(File_Path)) != "INTRO.MAP") return;
  static const struct {
    const char16_t* English;
    int32_t Text;
  } Credits[] = {{u"vuxter-idea, programming", 50}, {u"design, additional graphics", 51},
                 {u"graphics, design", 52},         {u"sounds, ingame music", 53},
                 {u"sounds, the vuxter song", 54},  {u"additional design", 55},
                 {u"production", 56},               {u"production, dtp,", 57},
                 {u"many thanx to", 58},            {u"graphics", 59}};
  for (TParticleSystem* S : Particle_Systems) {
    if (!S || S->Text.empty()) continue;
    for (const auto& C : Credits)
      if (S->Text == C.English) {
        S->Text = Texts[C.Text];
        break;
      }
  }
}
