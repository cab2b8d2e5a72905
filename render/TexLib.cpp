// TTexLib: the texture list, registration, lookup, marks and preloading, groups and the render
// targets.

#include <algorithm>

#include "core/MassFile_u.h"
#include "render/MDX_u.h"
#include "render/TexLib_u.h"
#include "render/VuxFont_u.h"

std::string Textures_Path;
TTexLib* TexLib = nullptr;

// Each hook looks up TexLib when it runs, so the hooks act on whichever library is current and do
// nothing while there is none.
void Install_TexLib_Hooks() {
  Set_Err_Site(230001);
  MDX_Hooks.Create_Render_Targets = [] { if (TexLib) TexLib->Create_Render_Targets(); };
  MDX_Hooks.Init_Render_Targets = [] { if (TexLib) TexLib->Init_Render_Targets(); };
  MDX_Hooks.Mark_Loaded = [] { if (TexLib) TexLib->Mark_Loaded(); };
  MDX_Hooks.Unload_All = [] { if (TexLib) TexLib->Unload_All(); };
  MDX_Hooks.Load_Marked = [] { if (TexLib) TexLib->Load_Marked(); };
}

TTexLib::TTexLib() = default;

TTexLib::~TTexLib() {
  // The global font and library pointers are cleared only when they name this library or its own
  // font.
  if (Own_Font && Font == Own_Font.get()) Font = nullptr;
  if (TexLib == this) TexLib = nullptr;
}

// Saves the current library, path and font, installs Lib as the global library, and then loads its
// list.
TTexLib_Scope::TTexLib_Scope() : Outer(TexLib), Outer_Path(::Textures_Path), Outer_Font(Font) {
  Set_Err_Site(230023);
  TexLib = &Lib;
  Lib.Form_Create();
}

// Everything back before Lib goes, so that no global is left naming it or its font.
TTexLib_Scope::~TTexLib_Scope() {
  TexLib = Outer;
  ::Textures_Path = Outer_Path;
  Font = Outer_Font;
}

void TTexLib::Form_Create() {
  Set_Err_Site(230002);
  try {
    // The same path is stored both in the library and in the global copy that the scope restores.
    Textures_Path = Exe_Dir + "Textures\\";
    ::Textures_Path = Textures_Path;
    Load_TexLib();
  } catch (...) {
    Handle_Runtime_Error();
  }
}

void TTexLib::Load_TexLib() {
  Set_Err_Site(230003);
  // Loading stays 1 while the list is read, and is reset even after a caught error.
  Loading = 1;
  try {
    const std::string List = Textures_Path + "Vuxter.TexLib";
    if (File_In_Archive(List)) {
      TMassFileStream S(List, TMassFileStream::Mode_Read);
      const int32_t N = S.Read_Int();
      // A negative count reads nothing; a count larger than the data stops at its end (the
      // read there throws and the entries before it stay).
      for (int32_t I = 0; I < N; ++I) {
        // The length is taken as an unsigned 16-bit value, so it lies in 0..65535; a stored -1
        // reads as 65535.
        const int32_t Len = uint16_t(S.Read_Small_Int());
        std::string Name(size_t(Len), '\0');
        S.Read(Name.data(), Len);
        const int32_t Idx = Register(Name);
        // A failed registration skips the entry's remaining 32 bytes, the same 8 + 1 + 1 + 22 read
        // below.
        if (Idx < 0) {
          S.Skip(32);
          continue;
        }
        S.Skip(8);
        const uint8_t Perf = S.Read_Byte();
        const uint8_t No_Comp = S.Read_Byte();
        S.Skip(22);
        Items[size_t(Idx)]->Performance = Perf;
        Items[size_t(Idx)]->No_Compress = No_Comp;
      }
    }
  } catch (...) {
    Handle_Runtime_Error();
  }
  Loading = 0;
  // Find falls back to other entries when these are absent, so they are null only for an empty
  // list.
  Water_Texture = Find("Levels\\water.png");
  Bubble_Texture = Find("Levels\\WaterBubble3.png");
  Drop_Texture = Find("Levels\\kvapka.png");
  Glue_Texture = Find("Levels\\x_glue1.png");
}

int32_t TTexLib::Register(const std::string& Name) {
  Set_Err_Site(230004);
  try {
    // Exact, case-sensitive match; a repeated name returns the existing index, so a duplicate list
    // entry overwrites that item's flags.
    for (int32_t I = 0; I < Count(); ++I)
      if (Items[size_t(I)]->Name == Name) return I;
    const int32_t Idx = Count();
    Items.push_back(std::make_unique<TMyTexture>(Name, this, Idx));
    return Idx;
  } catch (...) {
    Handle_Runtime_Error();
    return -1;
  }
}

TMyTexture* TTexLib::Get(int32_t Index) const {
  Set_Err_Site(230005);
  if (Items.empty()) return nullptr;
  // Any out-of-range index gives entry 0; null comes back only from an empty list.
  if (Index < 0 || Index >= Count()) return Items[0].get();
  return Items[size_t(Index)].get();
}

TMyTexture* TTexLib::Probe(const std::string& Name) const {
  Set_Err_Site(230006);
  // The comparison is ASCII case-insensitive through the stored upper-case names.
  const std::string U = Upper_Ascii(Name);
  for (const auto& T : Items)
    if (T->Upper_Name == U) return T.get();
  return nullptr;
}

namespace {

// A name the registry lacks counts among the archives' missing names.
void Tell_Missing(const std::string& Textures_Path, const std::string& Name) {
  Set_Err_Site(230007);
  if (Archives) Archives->Missing_Names.insert(Textures_Path + Name);
}

}  // namespace

TMyTexture* TTexLib::Find_Exact(const std::string& Name) const {
  Set_Err_Site(230008);
  TMyTexture* T = Probe(Name);
  if (!T) Tell_Missing(Textures_Path, Name);
  return T;
}

namespace {

std::string File_Part(const std::string& Upper) {
  Set_Err_Site(230009);
  size_t Sep = Upper.find_last_of('\\');
  return Sep == std::string::npos ? Upper : Upper.substr(Sep + 1);
}

std::string Without_Extension(const std::string& File) {
  Set_Err_Site(230010);
  size_t Dot = File.find_last_of('.');
  return Dot == std::string::npos ? File : File.substr(0, Dot);
}

}  // namespace

// Two passes, each from the newest entry back: first the same file name in another folder, then
// the same name with any extension, skipping the entry that carries the exact name. For
// "Levels\a.png", pass 0 takes "X\A.PNG" and pass 1 takes "X\A.JPG".
TMyTexture* TTexLib::Find_Fallback(const std::string& Name, bool Present_Only) const {
  Set_Err_Site(230011);
  const std::string U = Upper_Ascii(Name);
  const std::string F = File_Part(U);
  const std::string F_Base = Without_Extension(F);
  for (int Pass = 0; Pass < 2; ++Pass) {
    for (int32_t I = Count() - 1; I >= 0; --I) {
      const TMyTexture* T = Items[size_t(I)].get();
      if ((Present_Only && !T->In_Archive) || T->Upper_Name == U) continue;
      if (Pass == 0 ? T->Upper_File_Name == F : Without_Extension(T->Upper_File_Name) == F_Base)
        return Items[size_t(I)].get();
    }
  }
  return nullptr;
}

// Returns an exact entry only if it is in an archive. Otherwise it reports the name as missing
// only when no entry carries it, then tries fallbacks among archived entries, then among all
// entries, and finally entry 0.
TMyTexture* TTexLib::Find(const std::string& Name) const {
  Set_Err_Site(230012);
  const std::string U = Upper_Ascii(Name);
  bool Listed = false;
  for (const auto& T : Items)
    if (T->Upper_Name == U) {
      if (T->In_Archive) return T.get();
      Listed = true;
      break;
    }
  if (!Listed) Tell_Missing(Textures_Path, Name);
  if (TMyTexture* T = Find_Fallback(U, true)) return T;
  if (TMyTexture* T = Find_Fallback(U, false)) return T;
  return Get(0);
}

// ---------------------------------------------------------------------------------------------
// Marks

void TTexLib::Unmark_All() {
  Set_Err_Site(230013);
  for (const auto& T : Items) {
    T->Set_Needed(false);
    // Variants 1..7 are cleared with the base entry.
    for (int K = 1; K < 8; ++K)
      if (T->Variants[K]) T->Variants[K]->Set_Needed(false);
  }
}

// A family shares one mark, so the last existing variant's state decides for it.
void TTexLib::Mark_Loaded() {
  Set_Err_Site(230014);
  for (const auto& T : Items) {
    T->Set_Needed(T->Is_Loaded());
    for (int K = 1; K < 8; ++K)
      if (TMyTexture* V = T->Variants[K]) V->Set_Needed(V->Is_Loaded());
  }
}

void TTexLib::Load_Marked() {
  Set_Err_Site(230015);
  for (const auto& T : Items) {
    // Render targets are neither loaded nor unloaded here.
    if (T->Render_Target) continue;
    // Variants load only with a needed base; an unneeded base is unloaded, but its variants are
    // left as they are.
    if (T->Needed) {
      T->Load();
      for (int K = 1; K < 8; ++K)
        if (TMyTexture* V = T->Variants[K]; V && V->Needed) V->Load();
    } else {
      T->Unload();
    }
  }
}

void TTexLib::Unload_All() {
  Set_Err_Site(230016);
  for (const auto& T : Items) T->Unload();
}

void TTexLib::Mark_Name(const std::string& Name) {
  Set_Err_Site(230017);
  if (TMyTexture* T = Probe(Name)) T->Set_Needed(true);
}

void TTexLib::Preload_Levels(std::span<TLevel_Texture_Needs* const> Levels) {
  Set_Err_Site(230018);
  // Clears all marks, then marks a fixed set: the two render targets, font pages 001..252, boost
  // icons 00..100, and the bars and water. Each level's textures and figure skins follow, then the
  // bean set; Load_Marked then loads what is needed and unloads the rest.
  Unmark_All();
  Mark_Name("extra1");
  Mark_Name("extra2");
  for (int32_t I = 1; I <= 252; ++I) Mark_Name("Font\\fnt" + Zero_Pad(I, 3) + ".png");
  for (int32_t I = 0; I <= 100; ++I) Mark_Name("BoostIcons\\BoostIcon" + Zero_Pad(I, 2) + ".png");
  Mark_Name("Menu\\BoostBar1.png");
  Mark_Name("Menu\\BoostBar2.png");
  Mark_Name("Levels\\water.png");

  static const std::string Anims = "Vuxters\\VuxAnims\\";
  static const std::string Ball = "Vuxters\\VuxAnims\\VuxBall ";
  for (TLevel_Texture_Needs* Level : Levels) {
    if (!Level) continue;
    std::vector<TMyTexture*> Textures;
    Level->Object_Textures(Textures);
    for (TMyTexture* T : Textures)
      if (T) T->Set_Needed(true);
    const std::vector<std::string> Skins = Level->Figure_Skin_Names();
    for (const std::string& N : Skins) {
      Mark_Name(Anims + N + " 01.png");
      Mark_Name("Vuxters\\Coat " + N + ".png");
      Mark_Name("Vuxters\\Diver " + N + ".png");
    }
    Textures.clear();
    Level->Animation_Frames(Textures);
    for (TMyTexture* T : Textures) {
      if (!T) continue;
      T->Set_Needed(true);
      // The ball frames of the standard figure come in every skin.
      if (T->Name.size() == 31 && T->Name.starts_with(Ball)) {
        const std::string Frame = T->Name.substr(25, 2);
        for (const std::string& N : Skins) Mark_Name(Anims + N + " " + Frame + ".png");
      }
    }
  }

  const std::string Beans = "Vuxters\\Fazulky\\skritek_fazole";
  // Probes files 1, 2 and 3 in turn, stopping at the first that is needed or not found. If it is
  // needed, the 15 files _1_1 through _3_5 are marked.
  TMyTexture* R = Probe(Beans + "1.png");
  if (R && !R->Needed) R = Probe(Beans + "2.png");
  if (R && !R->Needed) R = Probe(Beans + "3.png");
  if (R && R->Needed)
    for (int I = 1; I <= 3; ++I)
      for (int J = 1; J <= 5; ++J)
        Mark_Name(Beans + "_" + std::to_string(I) + "_" + std::to_string(J) + ".png");

  Load_Marked();
}

// ---------------------------------------------------------------------------------------------
// Groups and render targets

bool TTexLib::Group_Folder(const std::string& Folder) {
  Set_Err_Site(230019);
  std::vector<TMyTexture*> Group;
  TPicture_Rect U;
  for (const auto& T : Items) {
    // The group rectangle is the union of the bounds of every loadable, non-render-target entry in
    // the folder, and each entry's offset is taken from that union's left and top.
    if (T->Folder != Folder || T->Render_Target || !T->Load_Picture()) continue;
    const TPicture_Rect& B = T->Picture()->Bounds;
    if (Group.empty()) {
      U = B;
    } else {
      U.Left = std::min(U.Left, B.Left);
      U.Top = std::min(U.Top, B.Top);
      U.Right = std::max(U.Right, B.Right);
      U.Bottom = std::max(U.Bottom, B.Bottom);
    }
    Group.push_back(T.get());
  }
  for (TMyTexture* T : Group) {
    T->Group_Rect = U;
    T->Grouped = 1;
    T->Group_Offset_X = T->Picture()->Bounds.Left - U.Left;
    T->Group_Offset_Y = T->Picture()->Bounds.Top - U.Top;
  }
  return !Group.empty();
}

TMyTexture* TTexLib::Add_Render_Target(const std::string& Name) {
  Set_Err_Site(230020);
  const int32_t Idx = Count();
  // The new entry's index equals its position, and it is created with an empty name before taking
  // the target name.
  Items.push_back(std::make_unique<TMyTexture>("", this, Idx));
  Items.back()->Init_Render_Target(Name, Idx, this);
  return Items.back().get();
}

void TTexLib::Create_Render_Targets() {
  Set_Err_Site(230021);
  // An existing target is set up again under its own index; a missing one is appended to the list.
  if (Render_Target_1)
    Render_Target_1->Init_Render_Target("extra1", Render_Target_1->Index, this);
  else
    Render_Target_1 = Add_Render_Target("extra1");
  if (Render_Target_2)
    Render_Target_2->Init_Render_Target("extra2", Render_Target_2->Index, this);
  else
    Render_Target_2 = Add_Render_Target("extra2");
}

void TTexLib::Init_Render_Targets() {
  Set_Err_Site(230022);
  // Only targets that already exist are set up again; none are created here.
  if (Render_Target_1) Render_Target_1->Init_Render_Target("extra1", Render_Target_1->Index, this);
  if (Render_Target_2) Render_Target_2->Init_Render_Target("extra2", Render_Target_2->Index, this);
}
