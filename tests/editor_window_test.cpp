// The editor in a real window: the built module's view embedded in a parent window of a small
// test host, driven with real pointer events through the X server (run under Xvfb), its frames
// and window events served by the host's run loop.

#include "support/test_plug_frame.h"
#include "support/vst3_test_host.h"

#include "engine/param_ids.h"
#include "platform/dialog_commands.h"
#include "platform/factory_bank_folder.h"
#include "plugin/settings_file.h"
#include "plugin/vantrix.h"
#include "ui/editor_window.h"
#include "ui/message_box_view.h"
#include "ui/preset_browser_layout.h"
#include "ui/vantrix_editor.h"
#include "ui/vx_caption_control.h"
#include "ui/vx_keyboard_control.h"
#include "ui/vx_knob_control.h"
#include "ui/vx_preset_manager_control.h"
#include "ui/vx_slider_control.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

namespace
{
using vst3::IPlugView;

constexpr int kLeftButton = 1;
// The window the view embeds itself in on this system, and the other system's.
#if VST3_PLATFORM_WINDOWS
constexpr vst3::FIDString kOwnPlatform = vst3::kPlatformTypeHWND;
constexpr vst3::FIDString kOtherPlatform = vst3::kPlatformTypeX11EmbedWindowID;
// Windows delivers the window's events and timer itself; on X11 the view listens to its
// connection through the host's run loop.
constexpr int kRunLoopHandlersWhileOpen = 0;
#else
constexpr vst3::FIDString kOwnPlatform = vst3::kPlatformTypeX11EmbedWindowID;
constexpr vst3::FIDString kOtherPlatform = vst3::kPlatformTypeHWND;
constexpr int kRunLoopHandlersWhileOpen = 1;
#endif

/** Where the editor shows the first control of kind T bound to param (or unbound), in editor
    pixels: taken from the editor's own layout. */
template <class T>
IRECT ControlRect(int param = IControl::kNoParameter)
{
  Vantrix plug{std::string_view()};
  const std::unique_ptr<IGraphics> editor = CreateEditor(plug, 1.0f, 1.0f);
  for (int i = 0; i < editor->NControls(); ++i)
  {
    IControl* control = editor->GetControl(i);
    if (control->GetParamIdx() == param && dynamic_cast<T*>(control)) return control->GetRECT();
  }
  ADD_FAILURE() << "no control for parameter " << param;
  return {};
}

class EditorWindowTest : public testing::Test
{
protected:
  static constexpr int kBlock = 512;

  void SetUp() override
  {
    mDesktop = TestDesktop::Open();
    ASSERT_TRUE(mDesktop) << "these tests need a display (on Linux X11 with XTest: Xvfb)";
    ASSERT_TRUE(mHost.Start(48000, kBlock));
  }
  // A test that zoomed leaves the next ones the editor at its full size.
  void TearDown() override { StoreZoom(1.0f); }

  /** Creates host's view, embeds it in a new parent window and lets the first frames happen. */
  IPlugView* OpenView() { return OpenView(mHost); }
  IPlugView* OpenView(Vst3TestHost& host)
  {
    IPlugView* view = host.Controller().createView("editor");
    if (!view) return nullptr;
    vst3::ViewRect size{};
    EXPECT_EQ(view->getSize(&size), vst3::kResultOk);
    mParent = mDesktop->CreateParentWindow(size.getWidth(), size.getHeight());
    EXPECT_EQ(view->setFrame(&mFrame), vst3::kResultOk);
    EXPECT_EQ(view->attached(mParent, kOwnPlatform), vst3::kResultOk);
    mFrame.RunFor(100);
    return view;
  }

  void CloseView(IPlugView* view)
  {
    EXPECT_EQ(view->removed(), vst3::kResultOk);
    view->setFrame(nullptr);
    view->release();
    mDesktop->DestroyParentWindow(mParent);
  }

  /** A left-button drag on the screen from (x, y) by (dx, dy), one pixel of motion per step as
      a mouse reports it (the editor holds the pointer in place while it drags). */
  void Drag(int x, int y, int dx, int dy)
  {
    mDesktop->MovePointer(x, y);
    mFrame.RunFor(30);
    mDesktop->PressButton(kLeftButton);
    mFrame.RunFor(30);
    const int steps = std::max(std::abs(dx), std::abs(dy));
    for (int i = 1; i <= steps; ++i)
    {
      mDesktop->MovePointerBy(dx * i / steps - dx * (i - 1) / steps,
                              dy * i / steps - dy * (i - 1) / steps);
      mFrame.RunFor(4);
    }
    mDesktop->ReleaseButton(kLeftButton);
    mFrame.RunFor(50);
  }

  /** The loudest sample of the next blocks the host processes. */
  float PeakOfBlocks(int blocks)
  {
    float peak = 0.0f;
    for (int b = 0; b < blocks; ++b)
    {
      EXPECT_EQ(mHost.Process(kBlock), vst3::kResultOk);
      for (int c = 0; c < 2; ++c)
        for (float sample : mHost.Out32(c))
          peak = std::max(peak, std::abs(sample));
    }
    return peak;
  }

  /** The host's edits of param: kinds in order ("bppe"), and the last performed value. */
  std::string EditKinds(int param, double* lastValue = nullptr)
  {
    std::string kinds;
    for (const RecordingHandler::Edit& e : mHost.Handler().edits)
      if (e.id == vst3::ParamID(param))
      {
        kinds += e.kind;
        if (e.kind == 'p' && lastValue) *lastValue = e.value;
      }
    return kinds;
  }

  /** The zoom a user chose in an earlier session: what every new instance starts with. */
  static void StoreZoom(float scale)
  {
    Vantrix(SettingsFile::UserFolder(Vantrix::kSettingsFolderName)).SetEditorScale(scale, true);
  }

  /** The size host's view reports. */
  static std::pair<int, int> ViewSize(IPlugView& view)
  {
    vst3::ViewRect size{};
    EXPECT_EQ(view.getSize(&size), vst3::kResultOk);
    return {size.getWidth(), size.getHeight()};
  }

  /** Where the open view's pixels differ from the editor drawn without a window at scale:
      empty when nowhere, else the count and the rectangle that holds them. */
  std::string DifferenceFromTheEditor(float scale)
  {
    Vantrix plug{std::string_view()};
    // The module's browser opens on its bundle's factory bank (no folder is chosen yet); this
    // program lies in no bundle, so the same folder is given to it as a choice.
    plug.SavePresetFolder(
        FactoryBankFolder(vst3host::Vst3Module::LibraryPath(VANTRIX_VST3_BUNDLE)));
    EXPECT_FALSE(plug.PresetFolder().empty());
    const std::unique_ptr<IGraphics> expected = CreateEditor(plug, scale, 1.0f);
    expected->DrawAll();
    const int width = expected->Pixels().Width();
    const int height = expected->Pixels().Height();
    const WindowRect at = mDesktop->Bounds(mParent);
    const std::vector<uint32_t> shown = mDesktop->ScreenPixels(at.x0, at.y0, width, height);
    int differing = 0;
    int left = width, top = height, right = -1, bottom = -1;
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x)
        if ((expected->Pixels().At(x, y) & 0xFFFFFFu) !=
            shown[std::size_t(y) * std::size_t(width) + std::size_t(x)])
        {
          ++differing;
          left = std::min(left, x);
          top = std::min(top, y);
          right = std::max(right, x);
          bottom = std::max(bottom, y);
        }
    if (differing == 0) return {};
    return std::to_string(differing) + " pixels in (" + std::to_string(left) + ", " +
           std::to_string(top) + ") to (" + std::to_string(right) + ", " + std::to_string(bottom) +
           ") of " + std::to_string(width) + " x " + std::to_string(height);
  }

  std::unique_ptr<TestDesktop> mDesktop;
  Vst3TestHost mHost;
  TestPlugFrame mFrame;
  void* mParent = nullptr;
};

TEST_F(EditorWindowTest, TheViewOpensOnlyAsAChildWindowOfItsSystemAtTheEditorsSize)
{
  EXPECT_EQ(mHost.Controller().createView("other"), nullptr);
  IPlugView* view = mHost.Controller().createView("editor");
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(view->isPlatformTypeSupported(kOwnPlatform), vst3::kResultTrue);
  EXPECT_EQ(view->isPlatformTypeSupported(kOtherPlatform), vst3::kResultFalse);
  EXPECT_EQ(view->attached(reinterpret_cast<void*>(1), kOtherPlatform), vst3::kInvalidArgument);
  EXPECT_EQ(view->canResize(), vst3::kResultFalse);
  vst3::ViewRect size{};
  ASSERT_EQ(view->getSize(&size), vst3::kResultOk);
  EXPECT_EQ(size.getWidth(), kEditorWidth);
  EXPECT_EQ(size.getHeight(), kEditorHeight);
  vst3::ViewRect wanted{10, 20, 10 + 3000, 20 + 100};
  EXPECT_EQ(view->checkSizeConstraint(&wanted), vst3::kResultOk);
  EXPECT_EQ(wanted.left, 10);
  EXPECT_EQ(wanted.getWidth(), 2160);
  EXPECT_EQ(wanted.getHeight(), 325);
  view->release();
}

TEST_F(EditorWindowTest, TheWindowShowsExactlyTheEditorsPixels)
{
  IPlugView* view = OpenView();
  ASSERT_NE(view, nullptr);
  mFrame.RunFor(100);
  EXPECT_EQ(DifferenceFromTheEditor(1.0f), "");
  CloseView(view);
}

TEST_F(EditorWindowTest, AtEveryZoomStepTheEditorOpensDrawsAndCloses)
{
  for (int step = 7; step <= 20; ++step)
  {
    const float scale = float(step) / 10.0f;
    SCOPED_TRACE(testing::Message() << "zoom " << scale);
    StoreZoom(scale);
    // Off every zoom's window: a pointer over a control would show its readout.
    mDesktop->MovePointer(2500, 1550);
    Vst3TestHost host;
    ASSERT_TRUE(host.Start(48000, kBlock));
    IPlugView* view = OpenView(host);
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(ViewSize(*view), std::make_pair(int(std::lround(kEditorWidth * scale)),
                                              int(std::lround(kEditorHeight * scale))));
    EXPECT_EQ(DifferenceFromTheEditor(scale), "");
    CloseView(view);
  }
}

TEST_F(EditorWindowTest, InLiveTheEditorOpensAtFullSizeAndTakesTheZoomAtTheFirstIdleTick)
{
  StoreZoom(1.5f);
  Vst3TestHost live("Ableton Live 11 Suite");
  ASSERT_TRUE(live.Start(48000, kBlock));
  StoreZoom(1.0f);
  IPlugView* view = live.Controller().createView("editor");
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(ViewSize(*view), std::make_pair(kEditorWidth, kEditorHeight));
  mParent = mDesktop->CreateParentWindow(kEditorWidth, kEditorHeight);
  ASSERT_EQ(view->setFrame(&mFrame), vst3::kResultOk);
  ASSERT_EQ(view->attached(mParent, kOwnPlatform), vst3::kResultOk);
  mFrame.RunFor(200);
  ASSERT_FALSE(mFrame.resizes.empty()) << "the host's view was asked to take the zoom";
  EXPECT_EQ(mFrame.resizes.back().getWidth(), 1620);
  EXPECT_EQ(mFrame.resizes.back().getHeight(), 975);
  EXPECT_EQ(ViewSize(*view), std::make_pair(1620, 975));
  CloseView(view);
}

TEST_F(EditorWindowTest, AKnobAndASliderTurnWithThePointerAndTheHostHearsEveryEdit)
{
  IPlugView* view = OpenView();
  ASSERT_NE(view, nullptr);
  const WindowRect at = mDesktop->Bounds(mParent);
  const double cutoffBefore = mHost.Controller().getParamNormalized(kFilterCutoff);

  const IRECT knob = ControlRect<VXKnobControl>(kFilterCutoff);
  Drag(at.x0 + int(knob.MW()), at.y0 + int(knob.MH()), 0, 45);
  double knobValue = -1.0;
  const std::string knobEdits = EditKinds(kFilterCutoff, &knobValue);
  ASSERT_GE(knobEdits.size(), 3u) << knobEdits;
  EXPECT_EQ(knobEdits.front(), 'b');
  EXPECT_EQ(knobEdits.back(), 'e');
  EXPECT_EQ(knobEdits.find_first_not_of('p', 1), knobEdits.size() - 1) << knobEdits;
  // 45 pixels down on a 45-pixel knob at gearing 10: a tenth of a sweep.
  EXPECT_NEAR(knobValue, cutoffBefore - 0.1, 1e-6);
  EXPECT_NEAR(mHost.Controller().getParamNormalized(kFilterCutoff), knobValue, 1e-9);

  const IRECT slider = ControlRect<VXSliderControl>(kAmpEnvSustain);
  const double sustainBefore = mHost.Controller().getParamNormalized(kAmpEnvSustain);
  Drag(at.x0 + int(slider.MW()), at.y0 + int(slider.T) + 5, 0, 29);
  double sliderValue = -1.0;
  const std::string sliderEdits = EditKinds(kAmpEnvSustain, &sliderValue);
  ASSERT_GE(sliderEdits.size(), 3u) << sliderEdits;
  EXPECT_EQ(sliderEdits.front(), 'b');
  EXPECT_EQ(sliderEdits.back(), 'e');
  // 29 pixels down along a 58-pixel track at gearing 4: an eighth of the travel.
  EXPECT_NEAR(sliderValue, sustainBefore - 29.0 / 58.0 / 4.0, 1e-6);

  // The sound follows: the instrument's state holds what the host was told.
  EXPECT_EQ(mHost.Process(64), vst3::kResultOk);
  CloseView(view);
}

// The editor draws its own menus on Linux; Windows shows the system's own (TrackPopupMenu), whose
// modal loop a test on the same thread cannot drive.
#if !VST3_PLATFORM_WINDOWS
TEST_F(EditorWindowTest, ACaptionsMenuIsChosenFromWithTheKeyboardOrClosedWithoutAChoice)
{
  IPlugView* view = OpenView();
  ASSERT_NE(view, nullptr);
  const WindowRect at = mDesktop->Bounds(mParent);
  const IRECT caption = ControlRect<VXCaptionControl>(kOsc1Type);
  // The keys go to the menu once it has taken the keyboard.
  const auto clickThenKeys = [&](std::initializer_list<const char*> keys)
  {
    mDesktop->MovePointer(at.x0 + int(caption.MW()), at.y0 + int(caption.MH()));
    mFrame.RunFor(30);
    mDesktop->PressButton(kLeftButton);
    mDesktop->ReleaseButton(kLeftButton);
    mFrame.RunFor(100);
    for (const char* key : keys)
      mDesktop->TapKey(key);
    mFrame.RunFor(100);
  };

  // Escape closes the menu and nothing changes.
  clickThenKeys({"Escape"});
  EXPECT_EQ(EditKinds(kOsc1Type), "be") << "the click alone is a gesture without a value";

  // Down three times from nothing highlighted: Triangle, Saw, Pulse; Return chooses.
  clickThenKeys({"Down", "Down", "Down", "Return"});
  double chosen = -1.0;
  EXPECT_EQ(EditKinds(kOsc1Type, &chosen), "bebebpe") << "the choice is a gesture of its own";
  EXPECT_DOUBLE_EQ(chosen, 2.0 / 5.0);

  // A click outside every menu closes it as well.
  clickThenKeys({});
  mDesktop->MovePointer(at.x0 + 900, at.y0 + 600);
  mFrame.RunFor(30);
  mDesktop->PressButton(kLeftButton);
  mDesktop->ReleaseButton(kLeftButton);
  mFrame.RunFor(100);
  EXPECT_EQ(EditKinds(kOsc1Type), "bebebpebe");
  CloseView(view);
}
#endif

#if !VST3_PLATFORM_WINDOWS
TEST_F(EditorWindowTest, TheSettingsMenuZoomsTheWindowAndTheHostsViewForGood)
{
  IPlugView* view = OpenView();
  ASSERT_NE(view, nullptr);
  const WindowRect at = mDesktop->Bounds(mParent);
  // "UI Size", then its ninth entry: 150 %.
  mDesktop->MovePointer(at.x0 + 1046, at.y0 + 24);
  mFrame.RunFor(30);
  mDesktop->PressButton(kLeftButton);
  mDesktop->ReleaseButton(kLeftButton);
  mFrame.RunFor(100);
  for (const char* key : {"Down", "Down", "Right", "Down", "Down", "Down", "Down", "Down", "Down",
                          "Down", "Down", "Return"})
    mDesktop->TapKey(key);
  mFrame.RunFor(200);
  ASSERT_FALSE(mFrame.resizes.empty());
  EXPECT_EQ(mFrame.resizes.back().getWidth(), 1620);
  EXPECT_EQ(mFrame.resizes.back().getHeight(), 975);
  EXPECT_EQ(ViewSize(*view), std::make_pair(1620, 975));
  CloseView(view);

  // The editor opened again, and in a new instance, keeps the zoom.
  view = OpenView();
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(ViewSize(*view), std::make_pair(1620, 975));
  CloseView(view);
  Vst3TestHost next;
  IPlugView* nextView = next.Controller().createView("editor");
  ASSERT_NE(nextView, nullptr);
  EXPECT_EQ(ViewSize(*nextView), std::make_pair(1620, 975));
  nextView->release();
}
#endif

TEST_F(EditorWindowTest, AKeyClickedOnTheOnScreenKeyboardIsHeardInTheNextBlocks)
{
  IPlugView* view = OpenView();
  ASSERT_NE(view, nullptr);
  const WindowRect at = mDesktop->Bounds(mParent);
  EXPECT_EQ(PeakOfBlocks(4), 0.0f) << "silence before the click";

  // Middle C, the 15th white key, pressed low on the key (loud).
  const IRECT keys = ControlRect<VXKeyboardControl>();
  mDesktop->MovePointer(at.x0 + int(keys.L) + 14 * 30 + 15, at.y0 + int(keys.B) - 10);
  mFrame.RunFor(30);
  mDesktop->PressButton(kLeftButton);
  mFrame.RunFor(50);
  EXPECT_GT(PeakOfBlocks(8), 0.01f) << "the note sounds while the key is held";
  mDesktop->ReleaseButton(kLeftButton);
  mFrame.RunFor(50);
  PeakOfBlocks(200); // the release dies away
  EXPECT_LT(PeakOfBlocks(4), 1e-4f) << "and stops once the key is let go";
  CloseView(view);
}

TEST_F(EditorWindowTest, TheViewOpensAndClosesFiftyTimes)
{
  for (int i = 0; i < 50; ++i)
  {
    IPlugView* view = OpenView();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(mFrame.NumHandlers(), kRunLoopHandlersWhileOpen);
    CloseView(view);
    EXPECT_EQ(mFrame.NumHandlers(), 0) << "every run-loop handler is unregistered";
    EXPECT_EQ(mFrame.NumTimers(), 0);
  }
}
#if !VST3_PLATFORM_WINDOWS
/** The editor's own window on a parent of the test's, without a host. */
class NoHost final : public EditorHost
{
  bool PopupHostContextMenu(int, int, int) override { return false; }
  void OnEditorResized(int, int) override {}
};

TEST_F(EditorWindowTest, WithoutADialogProgramAMessageSaysSoAndNothingChanges)
{
  // No zenity or kdialog on the search path, whatever this machine has installed.
  const std::string searchPath = ProgramSearchPath();
  setenv("PATH", "", 1);
  Vantrix plug{std::string_view()};
  NoHost host;
  void* parent = mDesktop->CreateParentWindow(kEditorWidth, kEditorHeight);
  auto editor = EditorWindow::Open(parent, plug, 1.0f, 1.0f, host);
  ASSERT_NE(editor, nullptr);
  const auto runFrames = [&](int count)
  {
    for (int i = 0; i < count; ++i)
    {
      mDesktop->Sync();
      const int fd = editor->Window().EventFd();
      WaitForEvents(std::span(&fd, 1), 5);
      editor->OnFrame();
    }
  };
  runFrames(5);
  const WindowRect at = mDesktop->Bounds(parent);
  // A point just inside the message box, which is centred over the editor.
  const int x = at.x0 + int(kEditorWidth - MessageBoxView::kWidth) / 2 + 6;
  const int y = at.y0 + int(kEditorHeight - MessageBoxView::kHeight) / 2 + 6;
  const uint32_t before = mDesktop->ScreenPixels(x, y, 1, 1)[0];

  auto* browser = dynamic_cast<VXPresetManagerControl*>(
      editor->Graphics().GetControlWithTag(kPresetBrowserTag));
  ASSERT_NE(browser, nullptr);
  ASSERT_EQ(browser->Title(), VXPresetManagerControl::kSelectFolderLabel);
  browser->ChooseFolder();
  runFrames(10);
  EXPECT_EQ(mDesktop->ScreenPixels(x, y, 1, 1)[0], 0x26272Cu) << "the message box's face";
  EXPECT_EQ(browser->Title(), VXPresetManagerControl::kSelectFolderLabel);
  EXPECT_EQ(plug.PresetFolder(), "");

  mDesktop->TapKey("Return");
  runFrames(10);
  EXPECT_EQ(mDesktop->ScreenPixels(x, y, 1, 1)[0], before) << "Return closed it";
  editor.reset();
  mDesktop->DestroyParentWindow(parent);
  setenv("PATH", searchPath.c_str(), 1);
}
#endif
} // namespace
