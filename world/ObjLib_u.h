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
  std::vector<TVuxFigure*> Figures;  // figure shapes (a library file's go into figures)
  TFrmAnim* Anim = nullptr;                 // the frame animation a library file held
  uint8_t Objects_Only = 0;

  // Empties every list and forgets the sky.
  void Clear();
  // Adds by kind; false when already present. A boost also adds its linked spline object.
  bool Add(TVuxFigure* F);
  bool Add(TSplineObj* O);
  bool Add(TWind* W);
  bool Add(TWater* W);
  bool Add(TBoost* B);
  bool Add(TParticleSystem* P);
  // Removes whatever list holds Object (the last entry moves into its place); a boost also
  // removes its linked spline object. False when absent.
  bool Remove(const void* Object);
  // Object is in one of the lists, or is the group's sky.
  bool Contains(const void* Object) const;
  // No figure shape, spline object, wind, water or particle system (boosts and the sky do not
  // count).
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
  // The first figure-shape record of the figure's file ("Figures\" + the number in at least
  // four digits + ".vxs") into Figure; false when the file is absent or holds no figure. A
  // damaged record throws EDataError and leaves Figure as it was.
  static bool Load_Figure(int32_t Figure_Number, TVuxFigure& Figure);
  // The same from an open figure file: the container's opening, then the first record.
  static bool Read_Figure(TMassFileStream& S, TVuxFigure& Figure);
  // The material type the figure's file stores (0 when the file is missing).
  static int32_t Figure_Material_Type(int32_t Figure_Number);
  // The mesh record of a mesh-only file; false for any other kind of file.
  static bool Load_Mesh(const std::string& File_Name, TMesh& Mesh);
  // Union of the first figure shape's bounds (its rest points), the spline objects' mesh sets,
  // the waters, winds and particle systems; all zero for an empty group.
  TFloatRect Get_Bounds() const;
  void Move_By(float DX, float DY);
  // 0 with figures, else the layer of the first spline object, water, wind or particle system,
  // else the level's current layer (the one its layer panel shows).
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
