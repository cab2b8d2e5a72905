/*
 * Sets the Edition global and derives from it the product title, the user folder name, and the
 * version text (the edition letter followed by Version_Number).
 */
#include "editions/Edition.h"

#include "core/Declars.h"
#include "core/User_Files.h"

std::string Edition_Title() {
  return Edition == TEdition::Zendrils ? "Vuxter Blorny Zendrils" : "Vuxter Blorny Quandels";
}

char Edition_Letter() { return Edition == TEdition::Zendrils ? 'F' : 'D'; }

void Set_Edition(TEdition E) {
  Set_Err_Site(701001);
  Edition = E;
  Product_Title = Edition_Title();
  User_Folder_Name = E == TEdition::Zendrils ? "vuxter-zendrils" : "vuxter-quandels";
  Version_Text = std::string(1, Edition_Letter()) + Version_Number;
}
