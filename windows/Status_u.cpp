/*
 * Lays out the statistics window's three name and value label rows and a frame-rate label.
 * Show_Frame_Times writes into the value labels through the global Status and does nothing while
 * Status is empty.
 */
#include "windows/Status_u.h"

#include <string>

#include "core/Declars.h"
#include "core/Texts_u.h"

std::unique_ptr<TStatus> Status;

TStatus::TStatus() : TForm("Status") {
  Set_Err_Site(609001);
  Caption = u"Status";
  Width = 200;
  Height = 110;
  Label44.Caption = u"Frame ms:";
  Label45.Caption = u"Least ms:";
  Label46.Caption = u"Mean ms:";
  Label_Fps.Caption = u"";
  TLabel* Names[3] = {&Label44, &Label45, &Label46};
  TLabel* Values[3] = {&Label47, &Label48, &Label49};
  for (int32_t I = 0; I < 3; ++I) {
    Add(*Names[I], 8, 8 + I * 22, 90, 20);
    Add(*Values[I], 100, 8 + I * 22, 90, 20);
  }
  Add(Label_Fps, 8, 76, 180, 20);
}

void TStatus::Show_Fps(float) { Set_Err_Site(609002); }

void Show_Frame_Times(int32_t Last_Ms, int32_t Min_Ms, int32_t Total_Ms, int32_t Count) {
  Set_Err_Site(609003);
  if (!Status) return;
  Status->Label47.Caption = Utf8_To_Wide(std::to_string(Last_Ms));
  Status->Label48.Caption = Utf8_To_Wide(std::to_string(Min_Ms));
  // The mean is integer division and is skipped while Count is 0; for example, 1000 ms over 3
  // frames shows 333.
  if (Count > 0) Status->Label49.Caption = Utf8_To_Wide(std::to_string(Total_Ms / Count));
}
