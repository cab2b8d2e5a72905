// Reading pictures from the data archives.

#include "core/MassFile_u.h"
#include "render/Pictures_u.h"

// Opens a named archive entry as a read stream and hands it to the picture or PSP reader. An empty
// or absent name leaves the picture cleared and the PSP image empty.
void TPicture::Load_From_File(const std::string& Name) {
  Set_Err_Site(223001);
  if (Name.empty() || !File_In_Archive(Name)) {
    Clear();
    Finish();
    return;
  }
  TMassFileStream S(Name, TMassFileStream::Mode_Read);
  Load_Entry(S);
}

TPSPImage::TPSPImage(const std::string& File_Name) {
  Set_Err_Site(223002);
  if (File_Name.empty() || !File_In_Archive(File_Name)) return;
  TMassFileStream S(File_Name, TMassFileStream::Mode_Read);
  Load_From_Stream(S);
}
