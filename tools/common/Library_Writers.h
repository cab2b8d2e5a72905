// Object-library files: the container with its header and a frame-animation record, or a
// mesh-only opening with chosen counts.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct TFrame_Anim_Fixture {
  std::vector<std::string> Frames = {"Font\\fnt01.png", "Font\\fnt02.png"};
  float Fps = 10;
  bool Loop = false;
  std::string Sound;  // written with its tag when not empty
};

// A frame-animation file; Group names the file's group header when not empty.
std::vector<uint8_t> Frame_Anim_File_Bytes(const TFrame_Anim_Fixture& A,
                                           const std::string& Group = "");

// The opening of a general file up to and including the mesh tag: every count given, the sky
// flag, then the tag (1111 announces a mesh record, which the caller appends).
struct TLibrary_Counts {
  int32_t Figures = 0, Objects = 0, Winds = 0, Waters = 0, Sky = 0, Boosts = 0, Mesh_Tag = 1111;
};
std::vector<uint8_t> Library_Opening_Bytes(const TLibrary_Counts& C);
