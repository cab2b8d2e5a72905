/*
 * Reads a level's layers section. The header is checked before anything changes, then one layer is
 * built per index in the range. Each record's depth, light and blink fields are read, with the
 * sky's moon colour used when a record has no colour of its own. Finally layer 0 is selected for
 * the editor.
 */
#include <cmath>

#include "core/MassFile_u.h"
#include "render/Layers_u.h"
#include "render/Render_Level.h"
#include "render/Sky_u.h"

void TLayers::Load_From_Level(TMassFileStream& S) {
  Set_Err_Site(203001);
  const int32_t Min = S.Read_Int();
  const int32_t Count = S.Read_Int();
  // The range must hold layer 0 and every record must be there.
  if (Min > 0 || Count < 1 || static_cast<int64_t>(Min) + Count - 1 < 0 ||
      static_cast<int64_t>(Count) * 104 > S.Remaining())
    throw EDataError("bad layer range " + std::to_string(Min) + " + " + std::to_string(Count));
  // Clearing only starts after the header check, so a rejected header leaves the previous layers
  // and selection in place.
  Layers.clear();
  Selected = nullptr;
  Min_Index = Max_Index = 0;
  // Layers are built in index order, so index i sits at position i - Min. For example, Min -2 and
  // Count 4 give layers -2, -1, 0 and 1.
  for (int32_t I = Min; I < Min + Count; ++I)
    Layers.push_back(std::make_unique<TLayer>(I, this, Level));
  Min_Index = Min;
  Max_Index = Min + Count - 1;
  for (auto& L : Layers) {
    L->Depth = S.Read_Single();
    // A zero depth gets 1 as its inverse instead of dividing by zero.
    L->Inv_Depth = L->Depth != 0 ? 1 / L->Depth : 1.0f;
    L->Visible = L->Shown = 1;
    const int32_t Has_Colour = S.Read_Int();
    S.Read_Color_F(L->Light_Colour);
    // The stored colour has already been read, keeping the stream aligned. It is then replaced by
    // the moon colour, whose bytes, low byte first, are each divided by 255 into the four
    // channels: 0xFF becomes 1.0.
    if (Has_Colour == 0 && Level && Level->Render_Sky()) {
      const TColor M = Level->Render_Sky()->Moon_Colour;
      L->Light_Colour = {(M & 0xFF) / 255.0f, ((M >> 8) & 0xFF) / 255.0f,
                         ((M >> 16) & 0xFF) / 255.0f, ((M >> 24) & 0xFF) / 255.0f};
    }
    L->Vuxter_Light = S.Read_Byte();
    L->Blink = S.Read_Byte();
    S.Read_Color_F(L->Blink_Colour);
    L->Blink_Time = S.Read_Int();
    L->Blink_Random = S.Read_Int();
    // The stored byte hides the layer: 0 means visible, and both Visible and Shown follow it.
    L->Visible = L->Shown = S.Read_Byte() == 0 ? 1 : 0;
    // The current colour starts at the light colour, which is what the blink begins from.
    L->Current_Colour = L->Light_Colour;
    // Skipping the record's remaining bytes brings the stream to the start of the next record.
    S.Skip(53);
  }
  // Layer 0 always exists after the range check, so this selects a real layer and refreshes the
  // panel.
  Select_Layer(0, true);
}
