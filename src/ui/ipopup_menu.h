#pragma once
// IPopupMenu: a menu of items with flags, tags and submenus. Whoever shows it records the chosen
// item and calls the completion function with the menu that holds it.

#include <functional>
#include <memory>
#include <string>
#include <vector>

class IPopupMenu
{
public:
  class Item
  {
  public:
    enum EFlags
    {
      kNoFlags = 0,
      kDisabled = 1,
      kTitle = 2,
      kChecked = 4,
      kSubmenu = 8,
      kSeparator = 16,
    };

    Item(std::string text, int flags = kNoFlags, int tag = -1)
        : mText(std::move(text)), mFlags(flags), mTag(tag)
    {
    }

    const std::string& Text() const { return mText; }
    int Flags() const { return mFlags; }
    int Tag() const { return mTag; }
    bool IsChecked() const { return (mFlags & kChecked) != 0; }
    bool IsSeparator() const { return (mFlags & kSeparator) != 0; }
    /** Disabled items, titles and separators cannot be chosen. */
    bool IsChoosable() const { return (mFlags & (kDisabled | kTitle | kSeparator)) == 0; }
    IPopupMenu* Submenu() const { return mSubmenu.get(); }
    void SetChecked(bool checked);
    void SetSubmenu(std::unique_ptr<IPopupMenu> submenu);

  private:
    std::string mText;
    int mFlags;
    int mTag;
    std::unique_ptr<IPopupMenu> mSubmenu;
  };

  using CompletionFunc = std::function<void(IPopupMenu& menuWithChoice)>;

  /** Appends an item; returns it. */
  Item& AddItem(std::string text, int flags = Item::kNoFlags, int tag = -1);
  /** Appends an item that opens submenu. */
  Item& AddSubmenu(std::string text, std::unique_ptr<IPopupMenu> submenu);
  void AddSeparator();

  int NItems() const { return static_cast<int>(mItems.size()); }
  const Item& GetItem(int index) const { return mItems[std::size_t(index)]; }
  Item& GetItem(int index) { return mItems[std::size_t(index)]; }
  /** The chosen item's index, -1 before a choice. */
  int GetChosenItemIdx() const { return mChosen; }
  void SetChosenItemIdx(int index) { mChosen = index; }
  /** The chosen item, or null. */
  const Item* GetChosenItem() const;

  void SetCompletionFunc(CompletionFunc func) { mCompletion = std::move(func); }
  /** Calls the completion function, if any, with this menu. */
  void ExecCompletion();

private:
  std::vector<Item> mItems;
  int mChosen = -1;
  CompletionFunc mCompletion;
};
