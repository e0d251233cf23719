#include "platform/test_desktop.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <poll.h>

namespace
{
class X11TestDesktop final : public TestDesktop
{
public:
  explicit X11TestDesktop(Display* display) : mDisplay(display) {}
  ~X11TestDesktop() override { XCloseDisplay(mDisplay); }

  void* CreateParentWindow(int width, int height) override
  {
    const int screen = DefaultScreen(mDisplay);
    XSetWindowAttributes attributes{};
    // Placed exactly where asked: no window manager moves it.
    attributes.override_redirect = True;
    attributes.background_pixel = BlackPixel(mDisplay, screen);
    const Window window = XCreateWindow(
        mDisplay, DefaultRootWindow(mDisplay), 0, 0, unsigned(width), unsigned(height), 0,
        CopyFromParent, InputOutput, CopyFromParent, CWOverrideRedirect | CWBackPixel, &attributes);
    XMapRaised(mDisplay, window);
    XSync(mDisplay, False);
    return reinterpret_cast<void*>(window);
  }

  void DestroyParentWindow(void* window) override
  {
    XDestroyWindow(mDisplay, static_cast<Window>(reinterpret_cast<uintptr_t>(window)));
    XSync(mDisplay, False);
  }

  void MovePointer(int x, int y) override
  {
    XTestFakeMotionEvent(mDisplay, DefaultScreen(mDisplay), x, y, CurrentTime);
    XFlush(mDisplay);
  }
  void MovePointerBy(int dx, int dy) override
  {
    XTestFakeRelativeMotionEvent(mDisplay, dx, dy, CurrentTime);
    XFlush(mDisplay);
  }
  void PressButton(int button) override
  {
    XTestFakeButtonEvent(mDisplay, unsigned(button), True, CurrentTime);
    XFlush(mDisplay);
  }
  void ReleaseButton(int button) override
  {
    XTestFakeButtonEvent(mDisplay, unsigned(button), False, CurrentTime);
    XFlush(mDisplay);
  }
  void TapKey(const char* name) override
  {
    const KeyCode code = XKeysymToKeycode(mDisplay, XStringToKeysym(name));
    XTestFakeKeyEvent(mDisplay, code, True, CurrentTime);
    XTestFakeKeyEvent(mDisplay, code, False, CurrentTime);
    XFlush(mDisplay);
  }
  void Sync() override { XSync(mDisplay, False); }

  std::vector<uint32_t> ScreenPixels(int x, int y, int width, int height) override
  {
    XImage* image = XGetImage(mDisplay, DefaultRootWindow(mDisplay), x, y, unsigned(width),
                              unsigned(height), AllPlanes, ZPixmap);
    std::vector<uint32_t> pixels;
    if (!image) return pixels;
    pixels.reserve(std::size_t(width) * std::size_t(height));
    for (int row = 0; row < height; ++row)
      for (int column = 0; column < width; ++column)
        pixels.push_back(uint32_t(XGetPixel(image, column, row)) & 0xFFFFFFu);
    XDestroyImage(image);
    return pixels;
  }

  WindowRect Bounds(void* window) override
  {
    const auto id = static_cast<Window>(reinterpret_cast<uintptr_t>(window));
    int x = 0, y = 0;
    Window child = 0;
    XTranslateCoordinates(mDisplay, id, DefaultRootWindow(mDisplay), 0, 0, &x, &y, &child);
    XWindowAttributes attributes{};
    XGetWindowAttributes(mDisplay, id, &attributes);
    return {x, y, x + attributes.width, y + attributes.height};
  }

private:
  Display* mDisplay;
};
} // namespace

std::unique_ptr<TestDesktop> TestDesktop::Open()
{
  Display* display = XOpenDisplay(nullptr);
  if (!display) return nullptr;
  int event = 0, error = 0, major = 0, minor = 0;
  if (!XTestQueryExtension(display, &event, &error, &major, &minor))
  {
    XCloseDisplay(display);
    return nullptr;
  }
  return std::make_unique<X11TestDesktop>(display);
}

std::vector<int> WaitForEvents(std::span<const int> fds, int timeoutMs)
{
  std::vector<pollfd> polled;
  for (int fd : fds)
    polled.push_back({fd, POLLIN, 0});
  std::vector<int> ready;
  if (poll(polled.data(), polled.size(), timeoutMs) <= 0) return ready;
  for (const pollfd& p : polled)
    if (p.revents & POLLIN) ready.push_back(p.fd);
  return ready;
}
