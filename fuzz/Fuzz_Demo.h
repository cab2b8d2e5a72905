// The demo data for the harnesses that play what the game ships: the archive vuxter-mkdata
// makes, under the harness's program folder, with a second archive over it per input (later
// archives override earlier ones entry by entry), and the headless world over it that
// vuxter-sim runs a level in.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "game/Level_u.h"

// The nine demo levels by file name ("Zendrils.map"), in the order the tests run them.
const std::vector<std::string>& Fuzz_Demo_Levels();

// Installs the demo archive once: copied from $VUXTER_DEMO_ARCHIVE when that names one (the
// regression pass points it at the archive its fixture made), else made here from the
// sources under data/. Then the headless world over it: its texture library reads the
// archive's texture list as the program does at start, its sound manager the sample list.
void Fuzz_Install_Demo();
// An entry of the demo archive ("Levels\Zendrils.map"); empty when absent.
std::vector<uint8_t> Fuzz_Demo_Entry(const std::string& Path);
// Every entry name of an archive folder ("Vxvs\", ".vxv"), upper-cased.
std::vector<std::string> Fuzz_Demo_List(const std::string& Folder, const std::string& Ext);

// The input's entries in an archive over the demo archive, for one input.
void Fuzz_Overlay(const std::vector<std::pair<std::string, std::vector<uint8_t>>>& Entries);

// A level loaded from the archives as the game loads one (Name below "Levels\").
std::unique_ptr<TLevel> Fuzz_Load_Level(const std::string& Name);

// The level's input for a number of steps: the player's keys held (bits of TFuzz_Keys).
enum TFuzz_Keys : uint8_t { Key_Left = 1, Key_Right = 2, Key_Turbo = 4, Key_Jump = 8 };
// Runs Steps steps of the game loop's own event over the current level (a manual clock, one
// step per event, nothing drawn) with those keys held; they are let go afterwards.
void Fuzz_Run_Steps(int32_t Steps, uint8_t Keys);
// Draws the level's frame as the renderer's frame routine does, on the recording fake of the
// graphics layer (a 1024 x 768 device, made once), textured from the demo data's texture list.
void Fuzz_Draw_Frame(TLevel& Level);
