// Object groups: a set of level objects by kind. The level keeps a current selection, a second
// group used while library files are read, and a list of named groups; the selection and the
// named groups are stored in the level file. Reading object-library files comes with the
// library's own behaviour.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class TWorld_Level;
class TMSky;
class TSplineObj;
class TWind;
class TWater;
class TBoost;
class TParticleSystem;
class TMassFileStream;
class TMesh;
class TFrmAnim;
class TVuxFigure;
struct TFloatRect;

class TMultiSelection {
 public:
  explicit TMultiSelection(TWorld_Level* Level);
  TWorld_Level* Level = nullptr;
  std::string Name = "Untitled";
  TMSky* Sky = nullptr;
  std::vector<TSplineObj*> Spline_Objects;
  std::vector<TWind*> Winds;
  std::vector<TWater*> Waters;
  std::vector<TBoost*> Boosts;
  std::vector<TParticleSystem*> Particle_Systems;
  std::vector<const TVuxFigure*> Figures;  // figure shapes read from a library file
  TFrmAnim* Anim = nullptr;                 // the frame animation a library file held
  uint8_t Objects_Only = 0;

  void Clear();
  // Adds by kind; false when already present. A boost also adds its linked spline object.
  bool Add(TSplineObj* O);
  bool Add(TWind* W);
  bool Add(TWater* W);
  bool Add(TBoost* B);
  bool Add(TParticleSystem* P);
  // Removes whatever list holds Object (the last entry moves into its place); a boost also
  // removes its linked spline object. False when absent.
  bool Remove(const void* Object);
  bool Is_Empty() const;
  // The group record of a level file: name, four index lists of the level's spline objects,
  // waters, winds and boosts, a sky flag, 32 reserved bytes.
  void Load_From_Level(TMassFileStream& S);

  // --- object-library files (relative to the object-library folder in the archives) ---------
  // The container opening: the skipped leading block and, when the first value is -1, the
  // group header (its name becomes this group's). Returns the next value.
  int32_t Read_Header(TMassFileStream& S);
  // Reads a file's objects into the level as new objects collected in this group, centred at
  // (X, Y). False when the file is absent or the group has no level.
  bool Insert_From_File(const std::string& File_Name, int32_t& Inserted_Kind, float X, float Y);
  // The first figure-shape record of the figure's file into Figure; false when none.
  static bool Load_Figure(int32_t Figure_Number, TVuxFigure& Figure);
  // The material type the figure's file stores (0 when the file is missing).
  static int32_t Figure_Material_Type(int32_t Figure_Number);
  // The mesh record of a mesh-only file; false for any other kind of file.
  static bool Load_Mesh(const std::string& File_Name, TMesh& Mesh);
  // Union of the group's objects' bounds; all zero for an empty group.
  TFloatRect Get_Bounds() const;
  void Move_By(float DX, float DY);
  int32_t Layer_Index() const;
};

class TMultiMultiSelection {
 public:
  explicit TMultiMultiSelection(TWorld_Level* Level);
  ~TMultiMultiSelection();
  TWorld_Level* Level = nullptr;
  std::vector<std::unique_ptr<TMultiSelection>> Groups;

  int32_t Count() const { return static_cast<int32_t>(Groups.size()); }
  void Clear();
  // i32 count, count group records, 16 reserved bytes.
  void Load_From_Level(TMassFileStream& S);
  // Removes Object from every group, then frees the groups left empty.
  void Object_Removed(const void* Object);
  void Remove_Empty();
};
