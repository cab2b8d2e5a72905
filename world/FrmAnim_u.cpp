/*
 * Frame-by-frame texture animations for a level. A manager keeps a name-sorted list of live
 * instances and a library of prototypes read from the animation files. The first time a name or a
 * sound is asked for with an owner id, a prototype is copied into a new instance. Each instance
 * derives its frame from elapsed milliseconds against a length taken from its frame count and
 * rate, plays a sound when started, and may be bound both ways to a spline object. A face wrapper
 * exposes an instance through the face-animation interface. End callbacks run from Stop and may
 * add or delete instances, which the manager's loops allow for.
 */
#include "world/FrmAnim_u.h"

#include <algorithm>
#include <cstdio>
#include <set>
#include <stdexcept>

#include "core/MassFile_u.h"
#include "core/Record_Count.h"
#include "render/TexLib_u.h"
#include "sound/Sounds_u.h"
#include "world/ObjLib_u.h"
#include "world/Particles_u.h"
#include "world/SplineObj_u.h"
#include "world/World_Level.h"

namespace {

// Both sides are upper-cased first, so animation names match without regard to case.
bool Same_Text_Ignoring_Case(const std::string& A, const std::string& B) {
  return Upper_Ascii(A) == Upper_Ascii(B);
}

TMyTexture* Texture_Exact(const std::string& Name) {
  return TexLib ? TexLib->Find_Exact(Name) : nullptr;
}

// Said once per run for each file, however often levels load the library again.
void Report_Damaged_File(const std::string& Path, const char* Why) {
  Set_Err_Site(406026);
  static std::set<std::string> Told;
  // The static set outlives library reloads; keys are upper-cased, so paths differing only in case
  // are reported once.
  if (!Told.insert(Upper_Ascii(Path)).second) return;
  std::fprintf(stderr, "%s: damaged, its animation is left out: %s\n", Path.c_str(), Why);
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// The face side

bool TFrmAnim_Face::Playing() const { return Anim.Playing; }
bool TFrmAnim_Face::Interruptible() const { return Anim.Interruptible != 0; }
void TFrmAnim_Face::Set_Looping(bool Looping) { Anim.Loop = Looping; }
void TFrmAnim_Face::Start(bool Interrupt, bool Flag) { Anim.Start(Interrupt, Flag); }
void TFrmAnim_Face::Stop() { Anim.Stop(true); }
void TFrmAnim_Face::Stop_Sound() {
  Set_Err_Site(406001);
  if (TMySound* S = Anim.Sound()) S->Stop();
}
TMyTexture* TFrmAnim_Face::Current_Frame() const { return Anim.Current_Texture; }
TMySound* TFrmAnim_Face::Sound() { return Anim.Sound(); }

// Null for a face that is not a frame-animation face.
TFrmAnim* Frame_Anim_Of(TFace_Anim* Face) {
  Set_Err_Site(406002);
  auto* F = dynamic_cast<TFrmAnim_Face*>(Face);
  return F ? &F->Anim : nullptr;
}

// ---------------------------------------------------------------------------------------------
// One animation

TFrmAnim::TFrmAnim(TFrmAnimMan* Manager_) : Manager(Manager_) {
  Set_Err_Site(406003);
  // A fresh animation starts with three font textures as its frames; each is null when there is no
  // texture library.
  Frames = {Texture_Exact("Font\\fnt01.png"), Texture_Exact("Font\\fnt02.png"),
            Texture_Exact("Font\\fnt03.png")};
  Reset();
}

TFrmAnim::~TFrmAnim() { Detach(); }

void TFrmAnim::Reset() {
  Set_Err_Site(406004);
  // Length in milliseconds, for example 12 frames at 24 fps gives 500. A zero rate gives 0, and
  // Advance then holds frame 0.
  Duration = Fps > 0 ? Frame_Count() * 1000 / Fps : 0;
  Elapsed = Frame = 0;
  Playing = Paused = false;
  Current_Texture = Frames.empty() ? nullptr : Frames[0];
  On_End = nullptr;
}

TMySound* TFrmAnim::Sound() const {
  return Sound_Handle != 0 && Sound_Man ? Sound_Man->Find_Sound(Sound_Handle) : nullptr;
}

// The first parameter is ignored. The end callback and Loop are left as they are.
void TFrmAnim::Start(bool, bool Is_Interruptible) {
  Set_Err_Site(406005);
  Paused = false;
  Playing = true;
  Frame = Elapsed = 0;
  Interruptible = Is_Interruptible ? 1 : 0;
  Current_Texture = Frames.empty() ? nullptr : Frames[0];
  if (Spline_Obj) Spline_Obj->Fire_Anim_Start_Emiters();
  // The earlier handle is freed before a new one is taken, so a restart does not leave the
  // previous sound's handle held.
  if (Sound_Handle != 0 && Sound_Man) Sound_Man->Free_Sound(Sound_Handle);
  Sound_Handle = 0;
  if (!Sound_Name.empty() && Sound_Man) {
    Sound_Handle = Sound_Man->Play_Handle(Sound_Name);
    if (TMySound* S = Sound()) {
      if (Manager && Manager->Level) S->Follow = &Manager->Level->Get_Camera();
      S->Start();
    }
  }
}

void TFrmAnim::Stop(bool Stop_Sound) {
  Set_Err_Site(406006);
  Playing = Paused = false;
  Frame = Elapsed = 0;
  if (Stop_Sound)
    if (TMySound* S = Sound()) S->Stop();
  if (On_End) {
    // Cleared before the call: the callback may start this animation again.
    auto Callback = std::move(On_End);
    On_End = nullptr;
    Callback();
  }
}

// Elapsed grows only while not paused. Reaching Duration stops a non-looping animation on its
// first frame, while a looping one wraps by modulo.
void TFrmAnim::Advance(int32_t Ms) {
  Set_Err_Site(406007);
  if (!Playing) return;
  if (Duration != 0) {
    if (!Paused) {
      Elapsed += Ms;
      if (Elapsed >= Duration) {
        if (!Loop) {
          Current_Texture = Frames.empty() ? nullptr : Frames[0];
          // Last: the end callback may delete this animation.
          Stop(false);
          return;
        }
        Elapsed %= Duration;
      }
    }
    // The product is formed in 64 bits so it cannot overflow. Example: Elapsed 250 with 12 frames
    // over 500 ms gives frame 6.
    Frame = static_cast<int32_t>(int64_t(Elapsed) * Frame_Count() / Duration);
  } else {
    Frame = 0;
  }
  // This keeps the index inside Frames. With no frames the bound is 0 and the texture stays null.
  Frame = std::clamp(Frame, 0, std::max(0, Frame_Count() - 1));
  Current_Texture = Frames.empty() ? nullptr : Frames[size_t(Frame)];
}

void TFrmAnim::Load_From_Stream(TMassFileStream& S) {
  Set_Err_Site(406008);
  // A frame takes at least an empty name and its 4 reserved bytes.
  const int32_t N = Checked_Count(S, S.Read_Int(), 8, "animation frame");
  const float Rate = S.Read_Single();
  // A rate below 1 (or not a number) would make the length a division by zero.
  Fps = Rate >= 1.0f && Rate < 1e6f ? static_cast<int32_t>(Rate) : 1;
  uint8_t Flag[4];
  S.Read(Flag, 4);
  // Any nonzero byte of the four flag bytes makes the animation loop.
  Loop = Flag[0] || Flag[1] || Flag[2] || Flag[3];
  S.Skip(20);
  Frames.assign(size_t(N), nullptr);
  for (int32_t I = 0; I < N; ++I) {
    std::string Name_;
    S.Read_String(Name_);
    Frames[size_t(I)] = TexLib ? TexLib->Find(Name_) : nullptr;
    S.Skip(4);
  }
  // The sound name is read only when this int equals 1881; otherwise no string follows and
  // Sound_Name keeps its value.
  if (S.Read_Int() == 1881) S.Read_String(Sound_Name);
  const uint8_t Owner_Tag = S.Read_Byte();
  const int32_t Owner = S.Read_Int();
  // The owner int is read in both cases but replaced by -1 when the tag byte is 0xE8.
  Owner_Id = Owner_Tag == 0xE8 ? -1 : Owner;
  // The next field is either a linked object's name or an int that is discarded.
  if (S.Read_Byte() == 0xE9)
    S.Read_String(Linked_Object_Name);
  else
    S.Read_Int();
  S.Skip(22);
  // Recomputes Duration from the frames and rate just read, and rewinds.
  Reset();
}

// Owner_Id, the spline object, the sound handle, the end callback and the play state are not
// copied; Find sets Owner_Id afterwards.
void TFrmAnim::Copy_From(const TFrmAnim* P) {
  Set_Err_Site(406009);
  if (!P) return;
  Frames = P->Frames;
  Current_Texture = P->Current_Texture;
  Fps = P->Fps;
  Loop = P->Loop;
  Elapsed = P->Elapsed;
  Frame = P->Frame;
  Duration = P->Duration;
  Linked_Object_Name = P->Linked_Object_Name;
  Sound_Name = P->Sound_Name;
  Name = P->Name;
  Group = P->Group;
}

void TFrmAnim::Set_Frame_Count(int32_t N) {
  Set_Err_Site(406010);
  Frames.resize(size_t(std::max(0, N)), nullptr);
  Reset();
}

void TFrmAnim::Set_Frames(const std::vector<TMyTexture*>& Textures) {
  Set_Err_Site(406011);
  Frames = Textures;
  Reset();
}

void TFrmAnim::Attach_To_Spline_Obj(TSplineObj* Obj) {
  Set_Err_Site(406012);
  // Already bound both ways: nothing changes, so the object is not cleared and set again.
  if (Obj && Spline_Obj == Obj && Obj->Frame_Anim == this) return;
  Detach();
  Spline_Obj = Obj;
  if (Obj) Obj->Set_Frame_Anim(this);
}

void TFrmAnim::Detach() {
  Set_Err_Site(406013);
  TSplineObj* Obj = Spline_Obj;
  Spline_Obj = nullptr;
  // The object's side is cleared only while it still names this animation, so another animation
  // attached to it since then is left in place.
  if (Obj && Obj->Frame_Anim == this) Obj->Clear_Frame_Anim();
}

// ---------------------------------------------------------------------------------------------
// The manager

TFrmAnimMan::TFrmAnimMan(TWorld_Level* Level_) : Level(Level_) {
  Default_Anim = std::make_unique<TFrmAnim>(this);
}

TFrmAnimMan::~TFrmAnimMan() {
  Instances.clear();
  Prototypes.clear();
  Default_Anim.reset();
}

void TFrmAnimMan::Set_Selected(int32_t Index) {
  Set_Err_Site(406014);
  if (Instances.empty()) {
    Selected_Index = -1;
    Selected = nullptr;
    return;
  }
  // After a delete at the end of the list, the selection falls back to the new last instance.
  Selected_Index = std::clamp(Index, 0, Count() - 1);
  Selected = Instances[size_t(Selected_Index)].get();
}

int32_t TFrmAnimMan::Index_Of(const TFrmAnim* A) const {
  Set_Err_Site(406015);
  for (int32_t I = 0; I < Count(); ++I)
    if (Instances[size_t(I)].get() == A) return I;
  return -1;
}

TFrmAnim* TFrmAnimMan::New_Instance(const std::string& Name) {
  Set_Err_Site(406016);
  // Inserts before the first greater name, so Instances stay sorted and a duplicate goes after
  // existing equal names.
  auto It = std::find_if(Instances.begin(), Instances.end(),
                         [&](const std::unique_ptr<TFrmAnim>& A) { return A->Name > Name; });
  It = Instances.insert(It, std::make_unique<TFrmAnim>(this));
  (*It)->Name = Name;
  Set_Selected(static_cast<int32_t>(It - Instances.begin()));
  return It->get();
}

void TFrmAnimMan::Load_Library() {
  Set_Err_Site(406017);
  Prototypes.clear();
  // Set before the early return as well, so a level without archives or selection group 1 does not
  // retry on each Find.
  Library_Loaded = true;
  TMultiSelection* Group = Level ? Level->Get_Selection(1) : nullptr;
  if (!Archives || !Group) return;
  Archives->List_Files("Objects\\Animations\\", ".vxs");
  const std::vector<std::string> Files = Archives->List;
  // One entry per file, in the listing's order; a file that gives no animation leaves its entry
  // empty, so the library counts as loaded even when every file failed.
  Prototypes.resize(Files.size());
  for (size_t I = 0; I < Files.size(); ++I) {
    const std::string& Path = Files[I];
    const size_t Slash = Path.find_last_of('\\');
    const std::string File = Path.substr(Slash == std::string::npos ? 0 : Slash + 1);
    int32_t Kind = 0;
    Group->Anim = nullptr;
    try {
      // The file is read through the level's selection group, which leaves the read animation in
      // Group->Anim.
      if (!Group->Insert_From_File("Animations\\" + File, Kind, 0, 0)) continue;
    } catch (const std::exception& E) {
      // A damaged file has no animation; the others serve, and the game plays on.
      Report_Damaged_File(Path, E.what());
      Group->Anim = nullptr;
      continue;
    }
    TFrmAnim* Read = Group->Anim;
    if (!Read) continue;
    Prototypes[I] = std::make_unique<TFrmAnim>(this);
    Prototypes[I]->Copy_From(Read);
    // The instance made by the read is copied and removed from Instances, so only the prototype
    // remains.
    Delete(Read);
    Group->Anim = nullptr;
  }
}

TFrmAnim* TFrmAnimMan::Find(const std::string& Name, int32_t Owner_Id) {
  Set_Err_Site(406018);
  if (!Library_Loaded) Load_Library();
  for (auto& A : Instances)
    if (A->Owner_Id == Owner_Id && Same_Text_Ignoring_Case(A->Name, Name)) return A.get();
  // Searched from the last file back, so with duplicate names the later file in the listing wins.
  for (auto It = Prototypes.rbegin(); It != Prototypes.rend(); ++It) {
    if (!*It || !Same_Text_Ignoring_Case((*It)->Name, Name)) continue;
    TFrmAnim* A = New_Instance(Name);
    A->Copy_From(It->get());
    A->Reset();
    A->Owner_Id = Owner_Id;
    return A;
  }
  // Prototypes are named after their files below "Objects\": a missing name counts as one.
  if (Archives) Archives->Missing_Names.insert("Objects\\" + Name);
  return nullptr;
}

TFrmAnim* TFrmAnimMan::Find_By_Sound(int32_t Owner_Id, const std::string& Sound) {
  Set_Err_Site(406019);
  if (!Library_Loaded) Load_Library();
  for (auto& A : Instances)
    if (A->Owner_Id == Owner_Id && A->Sound_Name == Sound) return A.get();
  for (auto It = Prototypes.rbegin(); It != Prototypes.rend(); ++It) {
    if (!*It || (*It)->Sound_Name != Sound) continue;
    TFrmAnim* A = New_Instance((*It)->Name);
    A->Copy_From(It->get());
    A->Reset();
    A->Owner_Id = Owner_Id;
    return A;
  }
  return nullptr;
}

// Searches from the end and nulls the caller's pointer. Returns false for anything not in
// Instances, prototypes included.
bool TFrmAnimMan::Delete(TFrmAnim*& Anim) {
  Set_Err_Site(406020);
  for (int32_t I = Count() - 1; I >= 0; --I) {
    if (Instances[size_t(I)].get() != Anim) continue;
    Instances.erase(Instances.begin() + I);
    Anim = nullptr;
    Set_Selected(Selected_Index);
    return true;
  }
  return false;
}

void TFrmAnimMan::Tick_All(int32_t Ms) {
  Set_Err_Site(406021);
  for (int32_t I = 0; I < Count(); ++I) {
    TFrmAnim* A = Instances[size_t(I)].get();
    A->Advance(Ms);
    // An end callback may have added or deleted instances: go on after this one.
    const int32_t At = Index_Of(A);
    I = At < 0 ? 0 : At;
  }
}

void TFrmAnimMan::Reset_All() {
  Set_Err_Site(406022);
  for (auto& A : Instances) A->Reset();
}

void TFrmAnimMan::Clear_Refs() {
  Set_Err_Site(406023);
  // Only this side's pointers are dropped; the spline objects are not touched.
  for (auto& A : Instances) A->Spline_Obj = nullptr;
  for (auto& A : Prototypes)
    if (A) A->Spline_Obj = nullptr;
}

// Hands out the instance's Face member, which lives as long as the instance.
TFace_Anim* TFrmAnim_Faces::Find_By_Sound(int32_t Id, const std::string& Name) {
  Set_Err_Site(406024);
  TFrmAnim* A = Man.Find_By_Sound(Id, Name);
  return A ? &A->Face : nullptr;
}

TFace_Anim* TFrmAnim_Faces::Find(const std::string& Name, int32_t Id) {
  Set_Err_Site(406025);
  TFrmAnim* A = Man.Find(Name, Id);
  return A ? &A->Face : nullptr;
}
