#include "host/vst3/vst3_interface_names.h"

#include "host/vst3/vst3_controller.h"
#include "host/vst3/vst3_factory.h"
#include "host/vst3/vst3_host_interfaces.h"
#include "host/vst3/vst3_processor.h"
#include "host/vst3/vst3_view.h"

namespace vst3
{
namespace
{
struct NamedId
{
  const Uid* uid;
  const char* name;
};

constexpr NamedId kKnownIds[] = {
    {&FUnknown::iid, "FUnknown"},
    {&IPluginBase::iid, "IPluginBase"},
    {&IPluginFactory::iid, "IPluginFactory"},
    {&IPluginFactory2::iid, "IPluginFactory2"},
    {&IPluginFactory3::iid, "IPluginFactory3"},
    {&IComponent::iid, "IComponent"},
    {&IAudioProcessor::iid, "IAudioProcessor"},
    {&IProcessContextRequirements::iid, "IProcessContextRequirements"},
    {&IEditController::iid, "IEditController"},
    {&IUnitInfo::iid, "IUnitInfo"},
    {&IMidiMapping::iid, "IMidiMapping"},
    {&ChannelContext::IInfoListener::iid, "IInfoListener"},
    {&IBStream::iid, "IBStream"},
    {&IAttributeList::iid, "IAttributeList"},
    {&IEventList::iid, "IEventList"},
    {&IParamValueQueue::iid, "IParamValueQueue"},
    {&IParameterChanges::iid, "IParameterChanges"},
    {&IHostApplication::iid, "IHostApplication"},
    {&IComponentHandler::iid, "IComponentHandler"},
    {&IEventHandler::iid, "IEventHandler"},
    {&ITimerHandler::iid, "ITimerHandler"},
    {&IRunLoop::iid, "IRunLoop"},
    {&IPlugView::iid, "IPlugView"},
    {&IPlugFrame::iid, "IPlugFrame"},
    {&IPlugViewContentScaleSupport::iid, "IPlugViewContentScaleSupport"},
    {&IComponentHandler3::iid, "IComponentHandler3"},
    {&IContextMenu::iid, "IContextMenu"},
    {&IContextMenuTarget::iid, "IContextMenuTarget"},
};
} // namespace

const char* InterfaceName(const char8* iid)
{
  for (const NamedId& known : kKnownIds)
    if (SameUid(iid, *known.uid)) return known.name;
  return nullptr;
}

std::string UidText(const char8* id)
{
  // Where each published byte sits in memory (see MakeUid).
#if VST3_PLATFORM_WINDOWS
  constexpr int kPublishedOrder[16] = {3, 2, 1, 0, 5, 4, 7, 6, 8, 9, 10, 11, 12, 13, 14, 15};
#else
  constexpr int kPublishedOrder[16] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15};
#endif
  constexpr char kDigits[] = "0123456789ABCDEF";
  std::string text;
  for (int position : kPublishedOrder)
  {
    const auto byte = static_cast<uint8>(id[position]);
    text += kDigits[byte >> 4];
    text += kDigits[byte & 0x0F];
  }
  return text;
}

} // namespace vst3
