// Frame animations: flip-books of textures shown one after another at a fixed rate, optionally
// looping, optionally with a sound, on a spline object's first mesh or as a figure's face.
// Prototypes are read once from the object library's "Objects\Animations\" files; owners (a
// figure, a speech) use instances copied from them. The level owns one manager and advances
// every instance by the tick's milliseconds.
//
// Record (after tag 1112 in an object-library file): i32 frame count; f32 frames per second
// (truncated); 4 bytes loop flag; 20 reserved; per frame a texture name and 4 reserved bytes;
// i32 tag (1881: a sound name follows); byte + i32 owner id (byte 0xE8: none); byte (0xE9: the
// linked object's name follows, else an ignored i32); 22 reserved bytes.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/Err_Site.h"
#include "world/Vuxter_Voices.h"

class TWorld_Level;
class TMyTexture;
class TMySound;
class TSplineObj;
class TMassFileStream;
class TFrmAnimMan;
class TFrmAnim;

// The face side of an animation, as a figure's voices use it.
class TFrmAnim_Face : public TFace_Anim {
 public:
  explicit TFrmAnim_Face(TFrmAnim& Anim) : Anim(Anim) { Set_Err_Site(406027); }
  TFrmAnim& Anim;
  bool Playing() const override;
  bool Interruptible() const override;
  void Set_Looping(bool Looping) override;
  void Start(bool Interrupt, bool Flag) override;
  void Stop() override;
  void Stop_Sound() override;
  TMyTexture* Current_Frame() const override;
  TMySound* Sound() override;
};

class TFrmAnim {
 public:
  explicit TFrmAnim(TFrmAnimMan* Manager);
  ~TFrmAnim();  // detaches from its object
  TFrmAnim(const TFrmAnim&) = delete;
  TFrmAnim& operator=(const TFrmAnim&) = delete;

  TFrmAnimMan* Manager = nullptr;
  std::vector<TMyTexture*> Frames;
  TMyTexture* Current_Texture = nullptr;
  bool Paused = false, Playing = false, Loop = false;
  uint8_t Interruptible = 0;  // a later voice line of the figure may replace it
  int32_t Elapsed = 0;        // ms since the start
  int32_t Duration = 0;       // Frame_Count * 1000 div Fps
  int32_t Frame = 0;
  int32_t Fps = 10;           // at least 1
  std::string Linked_Object_Name, Name, Group;
  int32_t Owner_Id = -1;
  std::string Sound_Name;
  int32_t Sound_Handle = 0;
  TSplineObj* Spline_Obj = nullptr;
  // Called once when the animation stops, then cleared.
  std::function<void()> On_End;
  TFrmAnim_Face Face{*this};

  int32_t Frame_Count() const { return static_cast<int32_t>(Frames.size()); }
  void Reset();
  // Runs from frame 0; starts its sound, which follows the level's camera centre.
  void Start(bool Interrupt, bool Is_Interruptible);
  void Stop(bool Stop_Sound);
  void Advance(int32_t Ms);
  void Load_From_Stream(TMassFileStream& S);
  void Copy_From(const TFrmAnim* Prototype);
  void Set_Frame_Count(int32_t N);
  void Set_Frames(const std::vector<TMyTexture*>& Textures);
  // Two-way link; nothing when already linked both ways.
  void Attach_To_Spline_Obj(TSplineObj* Obj);
  void Detach();
  TMySound* Sound() const;
};

// The faces of figures, served from a manager's instances.
class TFrmAnim_Faces : public TFace_Anim_Source {
 public:
  explicit TFrmAnim_Faces(TFrmAnimMan& Man) : Man(Man) { Set_Err_Site(406028); }
  TFrmAnimMan& Man;
  TFace_Anim* Find_By_Sound(int32_t Id, const std::string& Name) override;
  TFace_Anim* Find(const std::string& Name, int32_t Id) override;
};

class TFrmAnimMan {
 public:
  explicit TFrmAnimMan(TWorld_Level* Level);
  ~TFrmAnimMan();
  TWorld_Level* Level = nullptr;
  std::vector<std::unique_ptr<TFrmAnim>> Instances;
  // One per file of the library, in its order; nil where a file gave no animation.
  std::vector<std::unique_ptr<TFrmAnim>> Prototypes;
  std::unique_ptr<TFrmAnim> Default_Anim;
  TFrmAnim* Selected = nullptr;
  int32_t Selected_Index = -1;

  int32_t Count() const { return static_cast<int32_t>(Instances.size()); }
  // Every ".vxs" file of "Objects\Animations\" in the archives, read through the level's
  // library group, becomes a prototype; a damaged file is said on stderr (once per run) and
  // left out. The lookups load the library once.
  void Load_Library();
  bool Library_Loaded = false;
  // A new default instance, kept in name order (ordinal), selected.
  TFrmAnim* New_Instance(const std::string& Name);
  // An instance of the owner by name (ignoring case), else a new one from the last prototype of
  // that name; nil when there is none.
  TFrmAnim* Find(const std::string& Name, int32_t Owner_Id);
  // The same by the exact sound name; the new instance is named after its prototype.
  TFrmAnim* Find_By_Sound(int32_t Owner_Id, const std::string& Sound_Name);
  // Frees a listed instance and clears the caller's reference; false when not listed.
  bool Delete(TFrmAnim*& Anim);
  int32_t Next_Id() { return Next_Id_Value++; }
  // Advances every instance; end callbacks may add or delete instances meanwhile.
  void Tick_All(int32_t Ms);
  void Reset_All();
  void Clear_Refs();
  void Set_Selected(int32_t Index);
  int32_t Index_Of(const TFrmAnim* Anim) const;

  TFrmAnim_Faces Faces{*this};  // what the level's figures play their faces from

 private:
  int32_t Next_Id_Value = 10000000;
};

// The frame animation a figure's face shows, nil when it shows none of the manager's.
TFrmAnim* Frame_Anim_Of(TFace_Anim* Face);
