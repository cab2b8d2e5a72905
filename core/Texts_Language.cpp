// Loading language files from the archives and choosing a language.
#include "core/MassFile_u.h"
#include "core/Texts_u.h"

bool Load_Language_File(const std::string& Path) {
  Set_Err_Site(114001);
  if (!File_In_Archive(Path)) return false;
  TMassFileStream Stream(Path, TMassFileStream::Mode_Read);
  Load_Language_Data(Stream.Data, Language_File_Code_Page(Path));
  return true;
}

void Select_Language(const std::string& Name) {
  Set_Err_Site(114002);
  Set_Default_Texts();
  const std::string File = Language_File_For(Name);
  // Without the language's file the English one is taken; without that the defaults stay.
  if (File.empty() || !Load_Language_File(Exe_Dir + File))
    Load_Language_File(Exe_Dir + "Languages\\VuxterEN.txt");
  if (Text_Hooks.Apply_Options_Texts) Text_Hooks.Apply_Options_Texts();
  if (Text_Hooks.Apply_Start_Language) Text_Hooks.Apply_Start_Language();
}
