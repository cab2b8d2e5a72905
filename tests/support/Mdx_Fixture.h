// A test fixture that gives the program's renderer MDX a device of the recording fake (800 x 600)
// and fake level slots, and takes both away afterwards.
#pragma once

#include <gtest/gtest.h>

#include "platform/gfx/Gfx_Fake.h"
#include "render/MDX_u.h"
#include "tests/support/Frame_Fakes.h"

class TMdx_Fake_Test : public ::testing::Test {
 protected:
  void SetUp() override {
    Log = gfx::Install_Fake_System();
    ASSERT_EQ(MDX->Init_Device(800, 600, nullptr, nullptr), 0);
    Log->Clear();
  }
  void TearDown() override {
    Frame_Slots = nullptr;
    MDX->Free_Device();
    MDX->World_Stack.clear();
    gfx::Remove_Fake_System();
  }
  gfx::TFake_Device* Fake() { return dynamic_cast<gfx::TFake_Device*>(MDX->Device.get()); }
  // A current level (slot 0) for the tests that need one.
  TFake_Frame_Level* With_Level() {
    Frame_Slots = &Slots;
    return Slots.Make(0, "A", "Levels\\A.map");
  }
  std::shared_ptr<gfx::TFake_Log> Log;
  std::vector<std::string> Events;
  TFake_Frame_Slots Slots{&Events};
};
