// The editor and its tool windows in the program's start-up order. None is shown in play; the
// game reads their values.
#pragma once

// Right after the main window: the editor window and the colour picker. The editor's timer hook
// hides and shows the main window's cursor from then on.
void Create_Editor_Windows();
// After the texture library: the physics settings (the settings object too, when nobody made it
// yet), the statistics window and the object library.
void Create_Tool_Windows();
// Frees them in the reverse order; the cursor comes back.
void Free_Tool_Windows();
