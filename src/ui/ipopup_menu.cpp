#include "ui/ipopup_menu.h"

void IPopupMenu::Item::SetChecked(bool checked)
{
  mFlags = checked ? (mFlags | kChecked) : (mFlags & ~kChecked);
}

void IPopupMenu::Item::SetSubmenu(std::unique_ptr<IPopupMenu> submenu)
{
  mSubmenu = std::move(submenu);
  mFlags = mSubmenu ? (mFlags | kSubmenu) : (mFlags & ~kSubmenu);
}

IPopupMenu::Item& IPopupMenu::AddItem(std::string text, int flags, int tag)
{
  return mItems.emplace_back(std::move(text), flags, tag);
}

IPopupMenu::Item& IPopupMenu::AddSubmenu(std::string text, std::unique_ptr<IPopupMenu> submenu)
{
  Item& item = AddItem(std::move(text));
  item.SetSubmenu(std::move(submenu));
  return item;
}

void IPopupMenu::AddSeparator()
{
  AddItem("", Item::kSeparator);
}

const IPopupMenu::Item* IPopupMenu::GetChosenItem() const
{
  return mChosen >= 0 && mChosen < NItems() ? &mItems[std::size_t(mChosen)] : nullptr;
}

void IPopupMenu::ExecCompletion()
{
  if (mCompletion) mCompletion(*this);
}
