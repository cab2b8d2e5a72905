// Figure files ("Objects\Figures\0001.vxs"): read alone, then from the archives by a level
// whose figures take that shape, played for a few ticks.
#include "core/MassFile_u.h"
#include "fuzz/Fuzz_Level.h"
#include "fuzz/Fuzz_Support.h"
#include "world/ObjLib_u.h"
#include "world/Vuxter_u.h"

std::vector<TFuzz_Seed> Fuzz_Seeds() {
  // One shape of the group seed gets a face and its texture path, so a seed covers a shape record
  // with a face.
  TFigure_Shape_Fixture Faced = Ring_Shape(10, 40);
  Faced.Has_Face = true;
  Faced.Face_Texture = "Vuxters\\face.png";
  return {{"ring", Figure_File_Bytes({Ring_Shape(12, 50)})},
          {"group_two", Figure_File_Bytes({Faced, Box_Shape(60, 30, 3, Material_Balloon)}, true, 8)},
          {"water", Figure_File_Bytes({Ring_Shape(6, 30, Material_Water, 0.5f)})}};
}

int Fuzz_One_Input(const uint8_t* Data, size_t Size) {
  {
    TMassFileStream S("Objects\\Figures\\0001.vxs", std::vector<uint8_t>(Data, Data + Size));
    TVuxFigure Figure;
    try {
      // Springs are built only from a figure that read whole; a data error ends the read without a
      // finding.
      if (TMultiSelection::Read_Figure(S, Figure)) Figure.Build_Springs();
    } catch (const EDataError&) {
    }
  }
  // Built once per process; every input is played in the same level.
  static const std::vector<uint8_t> Level = Level_File_Bytes(Fuzz_Rich_Level());
  // The input becomes figure file 1 of a fresh archive set, so the level's figures load their
  // shape from it.
  Fuzz_Install_Archive({{Figure_File_Name(1), {Data, Data + Size}}});
  auto L = Fuzz_Play_Level(Level, 20);
  FUZZ_CHECK(L->Figures->Count() >= 1);
  // The level goes before the archive set it read from.
  L.reset();
  Archives.reset();
  return 0;
}
