// Sending the time-attack records to the score page.
#include "core/Texts_u.h"
#include "game/GameMan_u.h"
#include "platform/app/System.h"
#include "platform/http/Http.h"

// Each code unit becomes its decimal number and a comma, so "Ab" gives "65,98,". Result is cleared
// first, which lets Submit_Scores reuse one string for the name and then the language.
void Encode_Code_Units(const std::u16string& Text, std::string& Result) {
  Set_Err_Site(503001);
  Result.clear();
  for (char16_t C : Text) Result += std::to_string(uint32_t(C)) + ",";
}

std::string Percent_Encode(const std::string& Value) {
  Set_Err_Site(503002);
  static const char Hex[] = "0123456789ABCDEF";
  std::string Out;
  // Bytes are read as unsigned char so the high nibble of bytes of 128 and above still indexes Hex
  // within 0..15. A space (32) becomes "%20" and a byte 0xC3 becomes "%C3".
  for (unsigned char C : Value) {
    if ((C >= 'A' && C <= 'Z') || (C >= 'a' && C <= 'z') || (C >= '0' && C <= '9') || C == '-' ||
        C == '.' || C == '_' || C == '~') {
      Out.push_back(char(C));
    } else {
      Out.push_back('%');
      Out.push_back(Hex[C >> 4]);
      Out.push_back(Hex[C & 15]);
    }
  }
  return Out;
}

// The fold depends on order, so it must get the pairs in the order they are written into the
// records field. With one pair (1, 2), H becomes (seed*31+1)*31+2, modulo 2^32.
int32_t Records_Check_Value(int32_t Id, const std::vector<TKeyValue>& Pairs) {
  Set_Err_Site(503003);
  // A multiply-and-add fold over 32 bits (wrapping), seeded with the player's id.
  uint32_t H = uint32_t(Id) ^ 0x5A17C3E9u;
  for (const TKeyValue& P : Pairs) {
    H = H * 31u + uint32_t(P.Key);
    H = H * 31u + uint32_t(P.Value);
  }
  // The cast can give a negative number, which to_string sends with a minus sign.
  return int32_t(H);
}

void TVuxPlayer::Submit_Scores(std::string& Address) const {
  Set_Err_Site(503004);
  static const std::string Level = "Zendrils.map";
  // Address starts as the score page. It ends either as that page with the display query appended,
  // or empty.
  Address = Setup.Score_Page;
  const TFinishedLevel* R = Find_Level(Level);
  // Without a record for the level, nothing is sent.
  if (!R) {
    Address.clear();
    return;
  }
  // Every value goes into the address and the form body percent-encoded.
  auto Field = [](const char* Key, const std::string& Value) {
    return std::string(Key) + Percent_Encode(Value);
  };
  // The records field is the level name and then "key>value~" for each pair, in the same order the
  // check value folds them. For example, key 12000 with value 340 adds "12000>340~".
  std::string Codes, Records = Level + "~";
  for (const TKeyValue& P : R->Key_Values)
    Records += std::to_string(P.Key) + ">" + std::to_string(P.Value) + "~";
  // The name goes out as code-unit numbers, so any character survives the form.
  Encode_Code_Units(Name, Codes);
  std::string Q = Field("ver=", Version_Text) + Field("&name=", Codes) +
                  Field("&playerid=", std::to_string(Id)) + Field("&records=", Records) +
                  Field("&crt=", std::to_string(Records_Check_Value(Id, R->Key_Values)));
  Q += Field("&info=", std::to_string(Setup.Width) + "~" + std::to_string(Setup.Height) + "~" +
                           std::to_string(Setup.Bpp) + "~" +
                           std::to_string(Setup.Texture_Compression) + "~" +
                           std::to_string(Setup.Monitor));
  // Encode_Code_Units clears Codes before the language is written into it.
  Encode_Code_Units(Utf8_To_Wide(Setup.Language), Codes);
  Q += Field("&lang=", Codes);

  // Gives the first pair with that key, or 0 when the player has none.
  auto Score_Of = [R](int32_t Key) {
    for (const TKeyValue& P : R->Key_Values)
      if (P.Key == Key) return P.Value;
    return 0;
  };
  // P is appended to the returned address. Only its name is percent-encoded, and the name is sent
  // here as UTF-8 text, not as numbers.
  std::string P = "level=" + Level + Field("&name=", Wide_To_Utf8(Name)) +
                  "&score1=" + std::to_string(Score_Of(12000)) +
                  "&score2=" + std::to_string(Score_Of(30000)) +
                  "&score3=" + std::to_string(Score_Of(60000));

  std::string Reply;
  // For an address that is not a web address, no request is made and Reply stays empty. A thrown
  // request also leaves it empty.
  if (Is_Web_Address(Address)) {
    try {
      Reply = Http_Post(Address + "?" + Q, Q);
    } catch (const std::exception&) {
      Reply.clear();
    }
  }
  // Only a digits-only reply is taken as the id of the result page. Any other reply empties
  // Address, with an error box when the hook is set.
  if (Is_All_Digits(Reply)) {
    Address += "?" + P + "&id=" + Reply;
  } else {
    if (Error_Hooks.Show_Error_Box)
      Error_Hooks.Show_Error_Box("Error connecting to web page!", TError_Box_Button::Cancel);
    Address.clear();
  }
}
