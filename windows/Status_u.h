// The statistics tool window: a column of labels (frame rate, frame times, counters). The main
// window writes the display test's frame times into three of them.
#pragma once

#include <cstdint>
#include <memory>

#include "platform/forms/Forms.h"

class TStatus : public TForm {
 public:
  TStatus();
  TLabel Label44{"Label44"}, Label45{"Label45"}, Label46{"Label46"};  // their captions
  TLabel Label47{"Label47"}, Label48{"Label48"}, Label49{"Label49"};  // last, least, mean ms
  TLabel Label_Fps{"LabelFps"};
  // The frame timing's frame-rate hook; the window shows nothing of it.
  void Show_Fps(float Fps);
};

extern std::unique_ptr<TStatus> Status;

// The display test's frame times into the statistics window: the last and least frame time,
// and the mean once a frame has been counted.
void Show_Frame_Times(int32_t Last_Ms, int32_t Min_Ms, int32_t Total_Ms, int32_t Count);
