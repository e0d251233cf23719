#include "ui/vx_control.h"

void VXControl::SetHoverFunctions(HoverFunction enter, HoverFunction leave)
{
  mEnter = std::move(enter);
  mLeave = std::move(leave);
}

void VXControl::PointerEntered()
{
  if (mPointerIsOver) return;
  mPointerIsOver = true;
  if (mEnter) mEnter(mOwner);
}

void VXControl::PointerLeft()
{
  if (!mPointerIsOver) return;
  mPointerIsOver = false;
  if (mEnter && mLeave) mLeave(mOwner);
}
