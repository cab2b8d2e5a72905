// The object library tool window. The game uses only its folder, under which every
// object-library file (figure files included) lies; its item list stays empty.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/forms/Forms.h"

class TObjLib : public TForm {
 public:
  TObjLib();  // runs FormCreate
  ~TObjLib() override;
  std::string Base_Path;           // the program folder followed by "Objects\"
  std::vector<std::string> Items;  // stays empty
  TLabel Path_Label{"PathLabel"};
  void FormCreate();
  // Whether a dragged picture is one of the library's: never.
  bool Is_Library_Image(const void* Image) const;
};

extern std::unique_ptr<TObjLib> ObjLib;
