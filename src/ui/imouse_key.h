#pragma once
// Input records: the mouse buttons and modifier keys of a pointer event, and one key press.

#include <string>

struct IMouseMod
{
  bool L = false;  // left button
  bool R = false;  // right button
  bool S = false;  // shift
  bool C = false;  // control
  bool A = false;  // alt
  int touchId = 0; // 0 for a mouse

  /** Fine adjustment: control or shift held. */
  constexpr bool Fine() const { return C || S; }
};

/** Windows virtual-key numbering, which every system's keys are translated to. */
namespace vk
{
constexpr int kBack = 8;
constexpr int kTab = 9;
constexpr int kReturn = 13;
constexpr int kEscape = 27;
constexpr int kSpace = 32;
constexpr int kPageUp = 33;
constexpr int kPageDown = 34;
constexpr int kEnd = 35;
constexpr int kHome = 36;
constexpr int kLeft = 37;
constexpr int kUp = 38;
constexpr int kRight = 39;
constexpr int kDown = 40;
constexpr int kDelete = 46;
} // namespace vk

struct IKeyPress
{
  int VK = 0;       // virtual-key code: letters 'A'..'Z' are 65..90, digits '0'..'9' 48..57
  std::string utf8; // the character the key types, empty for none
  bool S = false;
  bool C = false;
  bool A = false;
};
