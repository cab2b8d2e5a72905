/*
 * Checks that Submit_Scores posts the player's time-attack records as a form to the configured
 * score page, and builds a result address from the server's numeric reply. It also checks that any
 * failure clears the address and shows one error box. The fixture saves the global Setup,
 * Version_Text and Http_Limits in its member initialisers and puts them back in TearDown. Message
 * boxes go to Catch_Box, so the tests can read their text and buttons.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "game/GameMan_u.h"
#include "platform/app/App.h"
#include "platform/http/Http.h"
#include "tests/support/Http_Server.h"
#include "tests/support/Test_Dirs.h"

namespace {

// The message boxes the game shows, caught where the platform would show them.
std::vector<std::string> Boxes;
// One entry per caught box, in step with Boxes, so a test can check which buttons each box
// offered.
std::vector<TBox_Buttons> Box_Buttons;
// Fails the test on any box that is not an error box, records it, and answers Cancel as if the
// player had pressed it.
int32_t Catch_Box(const std::string&, const std::string& Text, TBox_Icon Icon,
                  TBox_Buttons Buttons) {
  EXPECT_EQ(Icon, TBox_Icon::Error);
  Boxes.push_back(Text);
  Box_Buttons.push_back(Buttons);
  return Box_Cancel;
}

class ScoreSubmit : public ::testing::Test {
 protected:
  // Declared before Man so the temporary folder exists when the game manager is built on it.
  TTemp_Dir Dir;
  TGameMan Man{Dir.Path()};
  TVuxPlayer* Al = nullptr;
  TSetup Saved_Setup = ::Setup;
  std::string Saved_Version = Version_Text;
  THttp_Limits Saved_Limits = Http_Limits;

  void SetUp() override {
    Al = Man.Add_Player(u"Al");
    // The id 777 appears as the playerid field and feeds the check value.
    Al->Id = 777;
    // A fixed version makes the ver field predictable.
    Version_Text = "F1.22";
    ::Setup = TSetup{};
    Boxes.clear();
    Box_Buttons.clear();
    Hook_Errors_To_App();
    Set_Message_Box_Handler(Catch_Box);
  }
  // Undoes SetUp in reverse order before restoring the saved globals.
  void TearDown() override {
    Set_Message_Box_Handler(nullptr);
    Unhook_Errors();
    ::Setup = Saved_Setup;
    Version_Text = Saved_Version;
    Http_Limits = Saved_Limits;
  }
  // Records one finished result on Zendrils.map and replaces its key-value pairs; each pair is
  // sent as key>value~ after the level name.
  void Rounds(const std::vector<TKeyValue>& Pairs) {
    TFinishedLevel* R = Al->Record_Result("Zendrils.map", 0, 0, nullptr, 0);
    R->Key_Values = Pairs;
  }
};

// The reply "4711" becomes the id in the address; the pairs keyed 12000 and 60000 give score1=450
// and score3=1200, and score2 stays 0.
TEST_F(ScoreSubmit, RequestTextAndResultAddress) {
  TTest_Http_Server Server(200, "4711");
  ::Setup.Score_Page = Server.Url("/submit.asp");
  Rounds({{12000, 450}, {60000, 1200}});
  std::string Address;
  Al->Submit_Scores(Address);
  EXPECT_EQ(Address, ::Setup.Score_Page +
                         "?level=Zendrils.map&name=Al&score1=450&score2=0&score3=1200&id=4711");
  EXPECT_TRUE(Boxes.empty());
  auto Seen = Server.Requests();
  ASSERT_EQ(Seen.size(), 1u);
  EXPECT_EQ(Seen[0].Method, "POST");
  // The same form goes in the query part and as the body.
  EXPECT_EQ(Seen[0].Target, "/submit.asp?" + Seen[0].Body);
  const std::string& F = Seen[0].Body;
  EXPECT_EQ(Form_Value(F, "ver"), "F1.22");
  // The name is sent as comma-terminated UTF-16 code units: "Al" gives 65 and 108.
  EXPECT_EQ(Form_Value(F, "name"), "65,108,");
  EXPECT_EQ(Form_Value(F, "playerid"), "777");
  EXPECT_EQ(Form_Value(F, "records"), "Zendrils.map~12000>450~60000>1200~");
  EXPECT_EQ(Form_Value(F, "crt"),
            std::to_string(Records_Check_Value(777, {{12000, 450}, {60000, 1200}})));
  EXPECT_EQ(Form_Value(F, "info"), "1024~768~16~0~-1");
  EXPECT_EQ(Form_Value(F, "lang"), "101,110,103,108,105,115,104,");
  EXPECT_EQ(F.find_first_of(" >,"), std::string::npos);  // every value percent-encoded
}

// The address percent-encodes the UTF-8 name, so & and = cannot add fields; the default test
// server's reply gives id 12345.
TEST_F(ScoreSubmit, NamesCannotAddFields) {
  TTest_Http_Server Server;
  ::Setup.Score_Page = Server.Url("/submit.asp");
  Al->Name = u"x&id=7 #\u00E9";
  Rounds({});
  std::string Address;
  Al->Submit_Scores(Address);
  EXPECT_EQ(Address, ::Setup.Score_Page +
                         "?level=Zendrils.map&name=x%26id%3D7%20%23%C3%A9&score1=0&score2=0"
                         "&score3=0&id=12345");
  auto Seen = Server.Requests();
  ASSERT_EQ(Seen.size(), 1u);
  // A record without rounds: the level name and its separator, then the check value.
  EXPECT_NE(Seen[0].Body.find("&records=Zendrils.map~&crt="), std::string::npos);
  // Here é travels as the single code unit 233.
  EXPECT_EQ(Form_Value(Seen[0].Body, "name"), "120,38,105,100,61,55,32,35,233,");
}

// A reply that is not a plain unsigned number, a 500 status and a 70000-byte reply all fail the
// same way.
TEST_F(ScoreSubmit, FailuresGiveTheMessageAndNoAddress) {
  struct Case {
    const char* Name;
    int Status;
    std::string Reply;
  };
  for (const Case& C : std::vector<Case>{{"letter in the reply", 200, "12a"},
                                         {"empty reply", 200, ""},
                                         {"signed reply", 200, "-5"},
                                         {"server error", 500, "123"},
                                         {"oversized reply", 200, std::string(70000, '1')}}) {
    SCOPED_TRACE(C.Name);
    TTest_Http_Server Server(C.Status, C.Reply);
    ::Setup.Score_Page = Server.Url("/submit.asp");
    Rounds({{12000, 1}});
    Boxes.clear();
    Box_Buttons.clear();
    // Starts non-empty to prove that a failure clears the address.
    std::string Address = "old";
    Al->Submit_Scores(Address);
    EXPECT_EQ(Address, "");
    EXPECT_EQ(Boxes, std::vector<std::string>{"Error connecting to web page!"});
    EXPECT_EQ(Box_Buttons, std::vector<TBox_Buttons>{TBox_Buttons::Cancel}) << "one Cancel button";
    // A failed submit leaves the recorded value in place.
    EXPECT_EQ(Al->Key_Value("Zendrils.map", 12000), 1);
  }
}

TEST_F(ScoreSubmit, UnreachableOrSilentServer) {
  Rounds({{12000, 1}});
  // Short limits keep the silent-server case well inside the ten-second bound below.
  Http_Limits.Connect_Timeout_Ms = 1000;
  Http_Limits.Total_Timeout_Ms = 1500;
  std::string Address;
  ::Setup.Score_Page = "http://127.0.0.1:" + std::to_string(Closed_Local_Port()) + "/submit.asp";
  Al->Submit_Scores(Address);
  EXPECT_EQ(Address, "");

  TTest_Http_Server Server(200, "1", true);
  ::Setup.Score_Page = Server.Url("/submit.asp");
  auto Start = std::chrono::steady_clock::now();
  Al->Submit_Scores(Address);
  EXPECT_LT(std::chrono::steady_clock::now() - Start, std::chrono::seconds(10));
  EXPECT_EQ(Address, "");
  // The silent server did receive the request; only its reply never came.
  EXPECT_EQ(Server.Requests().size(), 1u);

  // Only web addresses are asked.
  ::Setup.Score_Page = "file:///etc/passwd";
  Al->Submit_Scores(Address);
  EXPECT_EQ(Address, "");
  // One error box for each of the three failed submits.
  EXPECT_EQ(Boxes.size(), 3u);
}

// Without a recorded result nothing is posted and no box appears, but the address is still
// cleared.
TEST_F(ScoreSubmit, NothingSentWithoutATimeAttackRecord) {
  TTest_Http_Server Server;
  ::Setup.Score_Page = Server.Url("/submit.asp");
  std::string Address = "old";
  Al->Submit_Scores(Address);
  EXPECT_EQ(Address, "");
  EXPECT_TRUE(Boxes.empty());
  EXPECT_TRUE(Server.Requests().empty());
}

// Encode_Code_Units replaces its output rather than appending, and a character outside the BMP
// gives two numbers, one for each surrogate. Percent_Encode keeps letters, digits and -_.~ and
// encodes every other byte, including each byte of the UTF-8 é.
TEST(CodeUnits, Encoding) {
  struct Case {
    std::u16string Text;
    std::string Codes;
  };
  for (const Case& C :
       std::vector<Case>{{u"", ""}, {u"abc", "97,98,99,"}, {u"\U0001F600", "55357,56832,"}}) {
    std::string R = "junk";
    Encode_Code_Units(C.Text, R);
    EXPECT_EQ(R, C.Codes);
  }
  EXPECT_EQ(Percent_Encode("a-Z_0.~ &=/%\xC3\xA9"), "a-Z_0.~%20%26%3D%2F%25%C3%A9");
}

}  // namespace
