// The figure-physics settings tool window ("Sets"): one column of spin edits per material
// (gravity, drag and roll in air and in water, elasticity, settle). It shows and edits the
// process-wide settings object whose values the figures read.
#pragma once

#include <memory>
#include <vector>

#include "platform/forms/Forms.h"

class TSets_Form : public TForm {
 public:
  // Edits the process-wide settings object Sets, whichever one is current.
  TSets_Form();

  TLabel TabbedNotebook1{"TabbedNotebook1"};  // the one page, "VuxTer"
  TLabel GroupBox1{"GroupBox1"};              // " Vuxter material "
  TButton Button1{"Button1"}, SAVE{"SAVE"}, Button2{"Button2"};
  TLabel Label17{"Label17"};
  // The spin edit boxes by spin edit number (1 .. 84; 0 unused).
  TSpin_Edit_Box& Box(int32_t N) { return *Boxes[N]; }
  // The change handler of every material spin edit, and the settings saver: both do nothing.
  void Vuxter_Property_Change();
  void Save_Settings_Sets();

 private:
  std::vector<std::unique_ptr<TSpin_Edit_Box>> Boxes;
  std::vector<std::unique_ptr<TLabel>> Labels;
  TLabel& New_Label(const char16_t* Text, int32_t X, int32_t Y, int32_t W);
};

extern std::unique_ptr<TSets_Form> Sets_Window;
