// A figure's face animations as the voices see them: an instance of a frame animation owned by
// one figure, with its frames and the sound it plays. The level's frame-animation manager
// serves them; without one a figure says its plain samples and makes no faces.
#pragma once

#include <cstdint>
#include <string>

class TMyTexture;
class TMySound;

class TFace_Anim {
 public:
  virtual ~TFace_Anim() = default;
  virtual bool Playing() const = 0;
  virtual bool Interruptible() const = 0;
  virtual void Set_Looping(bool Looping) = 0;
  virtual void Start(bool Interrupt, bool Flag) = 0;
  virtual void Stop() = 0;                              // the animation and its sound
  virtual void Stop_Sound() = 0;
  virtual TMyTexture* Current_Frame() const = 0;        // nil: no frame
  virtual TMySound* Sound() = 0;                        // nil: a silent animation
};

class TFace_Anim_Source {
 public:
  virtual ~TFace_Anim_Source() = default;
  // The figure Id's instance whose sound is Name; nil when none.
  virtual TFace_Anim* Find_By_Sound(int32_t Id, const std::string& Name) = 0;
  // The figure Id's instance of the animation file Name; nil when none.
  virtual TFace_Anim* Find(const std::string& Name, int32_t Id) = 0;
};
