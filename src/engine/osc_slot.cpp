#include "engine/osc_slot.h"

void VX_OscSlot::Init(std::initializer_list<VX_BlepOsc*> types, VX_BlepOscOff* off)
{
  mNumTypes = 0;
  for (VX_BlepOsc* osc : types)
    mTypes[mNumTypes++] = osc;
  mOff = off;
  mActive = mTypes[0];
  mActiveTakesParam = mActive->TakesParam();
}

void VX_OscSlot::Install(VX_BlepOsc& next, float param)
{
  if (&next == mActive) return;
  // The pulse's phase range depends on its width: convert with the width it will play with.
  next.SetParam(param);
  for (int lane = -1; lane < VX_BlepOsc::kMaxLanes; ++lane)
  {
    VX_OscState record;
    mActive->LaneToRecord(lane, record);
    mActive->ToCyclePosition(record);
    // Only the cycle position carries over: the old waveform's direction and level mean
    // something else in the new one (a saw's direction of 1 would halve a triangle's slope), so
    // the new waveform starts from its own initial state as a restart does.
    record.param = next.Param();
    record.value = 0.0f;
    record.direction = next.InitialDirection();
    record.amplitude = next.InitialDirection();
    next.FromCyclePosition(record);
    next.RecordToLane(record, lane);
  }
  next.InvalidatePitchCaches();
  mActive = &next;
  mActiveTakesParam = next.TakesParam();
}

void VX_OscSlot::SelectType(int type, float param)
{
  mType = (type >= 0 && type < mNumTypes) ? type : 0;
  Install(*mTypes[mType], param);
}

void VX_OscSlot::SetEnabled(bool enabled, float param)
{
  Install(enabled ? *mTypes[mType] : *mOff, param);
}
