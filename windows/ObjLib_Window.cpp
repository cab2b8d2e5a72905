/*
 * Builds the object library window, whose creation puts the program's "Objects\" folder into both
 * the path label and Object_Library_Folder; destroying the window clears that folder setting
 * again.
 */
#include "windows/ObjLib_Window.h"

#include "core/Declars.h"
#include "core/Texts_u.h"
#include "render/Mesh_u.h"

std::unique_ptr<TObjLib> ObjLib;

TObjLib::TObjLib() : TForm("ObjLib") {
  Set_Err_Site(604001);
  Caption = u"ObjLib";
  Width = 300;
  Height = 200;
  Add(Path_Label, 8, 8, 284, 20);
  FormCreate();
}

TObjLib::~TObjLib() { Object_Library_Folder.clear(); }

void TObjLib::FormCreate() {
  Set_Err_Site(604002);
  Base_Path = Exe_Dir + "Objects\\";
  Path_Label.Caption = Utf8_To_Wide(Base_Path);
  // The mesh and figure readers resolve library names against this folder.
  Object_Library_Folder = Base_Path;
}

bool TObjLib::Is_Library_Image(const void*) const { return false; }
