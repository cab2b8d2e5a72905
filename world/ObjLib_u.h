// Object groups: a set of level objects by kind. The level keeps a current selection, a second
// group used while library files are read, and a list of named groups; the selection and the
// named groups are stored in the level file. Reading object-library files comes with the
// library's own behaviour.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class TLevel;
class TMSky;
class TSplineObj;
class TWind;
class TWater;
class TBoost;
class TParticleSystem;
class TMassFileStream;

class TMultiSelection {
 public:
  explicit TMultiSelection(TLevel* Level);
  TLevel* Level = nullptr;
  std::string Name = "Untitled";
  TMSky* Sky = nullptr;
  std::vector<TSplineObj*> Spline_Objects;
  std::vector<TWind*> Winds;
  std::vector<TWater*> Waters;
  std::vector<TBoost*> Boosts;
  std::vector<TParticleSystem*> Particle_Systems;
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
};

class TMultiMultiSelection {
 public:
  explicit TMultiMultiSelection(TLevel* Level);
  ~TMultiMultiSelection();
  TLevel* Level = nullptr;
  std::vector<std::unique_ptr<TMultiSelection>> Groups;

  int32_t Count() const { return static_cast<int32_t>(Groups.size()); }
  void Clear();
  // i32 count, count group records, 16 reserved bytes.
  void Load_From_Level(TMassFileStream& S);
  // Removes Object from every group, then frees the groups left empty.
  void Object_Removed(const void* Object);
  void Remove_Empty();
};
