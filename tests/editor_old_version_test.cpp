// The old-version warning: a song whose state an old version wrote says so once, at the first
// idle tick with the editor open, whenever the state was loaded.

#include "state_test_support.h"
#include "support/editor_fixture.h"

#include "ui/vantrix_editor.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace
{
using MessageBox = std::pair<std::string, std::string>;
using MessageBoxes = std::vector<MessageBox>;

const MessageBox kWarning{"Warning", "This song was created with an old version of Vantrix. "
                                     "Please use Vantrix v1.0.3 for full compatibility."};

class OldVersionWarning : public testing::Test
{
protected:
  void LoadState(int16_t version)
  {
    const std::unique_ptr<Vantrix> source = MakePlug();
    ASSERT_GT(plug->ReadState(ChunkOf(StateBytes(*source, version)), 0), 0);
  }

  /** Opens the editor, closing the open one first (as a host closes its view). */
  void OpenEditor()
  {
    editor.reset();
    editor = CreateEditor(*plug, 1.0f, 1.0f);
    editor->SetPlatform(&platform);
  }

  /** The message boxes shown so far, after ticks more idle ticks. */
  MessageBoxes AfterIdleTicks(int ticks)
  {
    for (int i = 0; i < ticks; ++i)
      plug->OnIdleTimer();
    return platform.messageBoxes;
  }

  std::unique_ptr<Vantrix> plug = MakePlug();
  RecordingPlatform platform;
  std::unique_ptr<IGraphics> editor;
};

TEST_F(OldVersionWarning, ALegacyStateWarnsOnceAtTheNextIdleTickWithTheEditorOpen)
{
  struct Case
  {
    int16_t version;
    bool loadedBeforeTheEditorOpened;
    MessageBoxes expected;
  };
  const Case cases[] = {
      {2, false, {kWarning}}, {1, false, {kWarning}}, {2, true, {kWarning}}, {1, true, {kWarning}},
      {3, false, {}},         {4, false, {}},         {4, true, {}},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(testing::Message() << "version " << c.version
                                    << (c.loadedBeforeTheEditorOpened ? ", loaded before opening"
                                                                      : ", loaded while open"));
    editor.reset();
    plug = MakePlug();
    platform.messageBoxes.clear();
    if (c.loadedBeforeTheEditorOpened)
    {
      LoadState(c.version);
      EXPECT_TRUE(AfterIdleTicks(3).empty()) << "no editor, no warning";
      OpenEditor();
    }
    else
    {
      OpenEditor();
      LoadState(c.version);
    }
    EXPECT_TRUE(platform.messageBoxes.empty()) << "shown by the idle tick, not by the load";
    EXPECT_EQ(AfterIdleTicks(1), c.expected);
    EXPECT_EQ(AfterIdleTicks(5), c.expected) << "shown once";
    EXPECT_FALSE(plug->OldVersionFlag());
  }
}

TEST_F(OldVersionWarning, AnEditorOpenedAgainDoesNotWarnAgain)
{
  LoadState(2);
  OpenEditor();
  EXPECT_EQ(AfterIdleTicks(1), MessageBoxes{kWarning});
  OpenEditor();
  EXPECT_EQ(AfterIdleTicks(5), MessageBoxes{kWarning});
}
} // namespace
