// The services through which the engine's lower units reach the game (hook tables of core,
// render and world), filled in one place when a program starts: both editions and the headless
// runner call Install_Game_Services before anything else of the game runs, and each checks at
// start that nothing was left empty.
#pragma once

#include <string>
#include <vector>

// Fills every hook table the game serves: the renderer's device hooks (render targets, texture
// marks, meshes after a reset), the meshes' level, light, animation and library hooks, the
// winds', the boosts' level services, the game mouse's viewport origin, and the rule for the
// level after a transition (the second edition's progression while that edition runs).
void Install_Game_Services();

// The names of the game's hooks that are empty ("Mesh_Hooks.Materials", ...): none once
// Install_Game_Services has run.
std::vector<std::string> Empty_Game_Services();

// The names of the hooks a program's windows fill that are empty: the error handler's, the
// texts', the failed-save report, the editor's switches and the start and options windows'.
// None once a program has opened its windows.
std::vector<std::string> Empty_Window_Hooks();
