#include "window_sdl.h"

#include <SDL.h>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <utility>
#include <vector>

#include "print_queue.h"
#include "unconfit/library_folder.h"
#include "unconfit/platform.h"
#include "unconfit/screen.h"
#include "window_keys.h"
#include "window_view.h"
#include "x11_errors.h"

using unconfit::KeyPress;
using unconfit::platformBeep;
using unconfit::platformCurveLibraryFolder;
using unconfit::platformNextKey;
using unconfit::platformPrintLines;
using unconfit::platformShowScreen;
using unconfit::platformTime;
using unconfit::Screen;

namespace {

// Room left round the window at start-up for its frame and the desktop's panels.
constexpr int kDisplayMargin = 64;

// The beep: 800 Hz for a quarter of a second, then a little silence so that the device has
// played the tone out before it is closed again.
constexpr int kBeepRate = 32000;  // a whole number of samples to each half wave of 800 Hz
constexpr int kBeepHertz = 800;
constexpr int kBeepSamples = kBeepRate / 4;
constexpr int kBeepTailSamples = kBeepRate / 10;
constexpr std::int16_t kBeepAmplitude = 6000;
// While a beep plays, the key wait looks every so many milliseconds whether it has finished.
constexpr int kBeepPollMilliseconds = 20;

// Everything the backend keeps between calls: one window for the whole run.
struct WindowState {
  SDL_Window* window = nullptr;
  Screen shown{};         // the screen as last shown, painted again when the window is uncovered
  bool closed = false;    // the user closed the window: no key can come any more
  bool dropText = false;  // the text event of the last key-down is not a character
  std::array<KeyPress, kMaxTextKeys> pending{};  // the rest of a text event of several characters
  int pendingCount = 0;
  int pendingNext = 0;
  SDL_AudioDeviceID beepDevice = 0;
  bool beepUnavailable = false;  // no sound device: beeps are silent
};

WindowState state;

// Paints the shown screen into the window's own pixels and puts them on the display.
void present() {
  if (state.window == nullptr) return;
  SDL_Surface* surface = SDL_GetWindowSurface(state.window);
  if (surface == nullptr || surface->w <= 0 || surface->h <= 0) return;
  const std::uint32_t white = SDL_MapRGB(surface->format, 255, 255, 255);
  const std::uint32_t black = SDL_MapRGB(surface->format, 0, 0, 0);
  if (surface->format->BytesPerPixel == 4) {
    if (SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) != 0) return;
    paintView(state.shown, static_cast<std::uint32_t*>(surface->pixels), surface->w, surface->h,
              surface->pitch / 4, white, black);
    if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
  } else {
    // A window of another depth: paint a 32-bit copy and let SDL convert it.
    SDL_Surface* copy =
        SDL_CreateRGBSurfaceWithFormat(0, surface->w, surface->h, 32, SDL_PIXELFORMAT_XRGB8888);
    if (copy == nullptr) return;
    paintView(state.shown, static_cast<std::uint32_t*>(copy->pixels), copy->w, copy->h,
              copy->pitch / 4, SDL_MapRGB(copy->format, 255, 255, 255),
              SDL_MapRGB(copy->format, 0, 0, 0));
    SDL_BlitSurface(copy, nullptr, surface, nullptr);
    SDL_FreeSurface(copy);
  }
  SDL_UpdateWindowSurface(state.window);
}

// Closes the sound device once its beep has played out; true while one is still playing.
bool beepStillPlaying() {
  if (state.beepDevice == 0) return false;
  if (SDL_GetQueuedAudioSize(state.beepDevice) > 0) return true;
  // An open device keeps a thread feeding it; closing it lets the key wait use no CPU at all.
  SDL_CloseAudioDevice(state.beepDevice);
  state.beepDevice = 0;
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
  return false;
}

// The next event: an endless wait, except while a beep plays.
bool waitForEvent(SDL_Event& event) {
  while (beepStillPlaying()) {
    if (SDL_WaitEventTimeout(&event, kBeepPollMilliseconds) == 1) return true;
  }
  return SDL_WaitEvent(&event) == 1;
}

bool takePending(KeyPress& key) {
  if (state.pendingNext >= state.pendingCount) return false;
  key = state.pending[static_cast<std::size_t>(state.pendingNext++)];
  return true;
}

// Handles one event; true when it is a key press for the program, stored in `key`.
bool handleEvent(const SDL_Event& event, KeyPress& key) {
  switch (event.type) {
    case SDL_QUIT:
      state.closed = true;
      return false;
    case SDL_WINDOWEVENT:
      switch (event.window.event) {
        case SDL_WINDOWEVENT_CLOSE:
          state.closed = true;
          break;
        case SDL_WINDOWEVENT_EXPOSED:
        case SDL_WINDOWEVENT_SIZE_CHANGED:
        case SDL_WINDOWEVENT_RESTORED:
          present();
          break;
        default:
          break;
      }
      return false;
    case SDL_KEYDOWN: {
      const KeyDownResult result =
          mapKeyDown(event.key.keysym.scancode, event.key.keysym.sym, event.key.keysym.mod);
      state.dropText = result.suppressText;
      if (!result.deliver) return false;
      key = result.key;
      return true;
    }
    case SDL_TEXTINPUT: {
      // Under X11 an Alt+letter also arrives as text right after its key-down: one press only.
      if (state.dropText) return false;
      state.pendingCount = mapTextInput(event.text.text, state.pending.data(), kMaxTextKeys);
      state.pendingNext = 0;
      return takePending(key);
    }
    default:
      return false;
  }
}

// The video drivers that show a window to a user: SDL's others (off-screen, dummy) draw where
// nobody sees, and the run would wait for keys that can never come.
bool startWindowDriver() {
  std::vector<const char*> drivers;
  auto named = [](const char* variable) {
    const char* value = std::getenv(variable);
    return value != nullptr && value[0] != '\0';
  };
  if (named("DISPLAY")) drivers.push_back("x11");
  if (named("WAYLAND_DISPLAY")) drivers.push_back("wayland");
  // A user who asks for one of the two gets it first.
  const char* asked = std::getenv("SDL_VIDEODRIVER");
  if (asked != nullptr && drivers.size() == 2 && std::string_view(asked) == "wayland") {
    std::swap(drivers[0], drivers[1]);
  }
  for (const char* driver : drivers) {
    SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, driver, SDL_HINT_OVERRIDE);
    if (SDL_Init(SDL_INIT_VIDEO) == 0) return true;
    SDL_Quit();
  }
  return false;
}

}  // namespace

bool openWindow(std::string& message) {
  // A program that waits for its user must not keep the screen saver off meanwhile.
  SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
  // Before SDL_Init, so that SDL keeps this handler as the one to restore when it quits.
  ignoreErrorsOnGoneWindows();
  if (!startWindowDriver()) {
    message = kNoDisplayMessage;
    return false;
  }
  // Under X11 the window's pixels go straight to the display: no GPU context (and none of its
  // threads) for a two-colour picture. Other video drivers may have no other way than the GPU.
  const char* driver = SDL_GetCurrentVideoDriver();
  if (driver != nullptr && std::string(driver) == "x11") {
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  }
  int scale = 1;
  SDL_Rect usable;
  if (SDL_GetDisplayUsableBounds(0, &usable) == 0) {
    scale = startScale(usable.w, usable.h, kDisplayMargin);
  }
  state.window = SDL_CreateWindow("unconfit", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                  kViewWidth * scale, kViewHeight * scale, SDL_WINDOW_RESIZABLE);
  if (state.window == nullptr) {
    message = std::string("cannot open a window: ") + SDL_GetError();
    SDL_Quit();
    return false;
  }
  SDL_SetWindowMinimumSize(state.window, kViewWidth / 4, kViewHeight / 4);
  // The program has no use for the mouse: its moves need not even wake the key wait.
  for (Uint32 type : {SDL_MOUSEMOTION, SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP, SDL_MOUSEWHEEL,
                      SDL_FINGERMOTION, SDL_FINGERDOWN, SDL_FINGERUP}) {
    SDL_EventState(type, SDL_IGNORE);
  }
  SDL_StartTextInput();
  present();
  return true;
}

void closeWindow() {
  if (state.beepDevice != 0) SDL_CloseAudioDevice(state.beepDevice);
  state.beepDevice = 0;
  if (state.window != nullptr) SDL_DestroyWindow(state.window);
  state.window = nullptr;
  SDL_Quit();
}

void holdScreenUntilKey(const Screen& screen) {
  platformShowScreen(screen);
  // Keys typed before the message appeared are not the user's answer to it.
  SDL_PumpEvents();
  SDL_FlushEvents(SDL_KEYDOWN, SDL_TEXTINPUT);
  state.pendingCount = 0;
  state.pendingNext = 0;
  KeyPress key;
  platformNextKey(key);
}

// The seam is declared in namespace unconfit; every backend defines it there.
namespace unconfit {

void platformShowScreen(const Screen& screen) {
  state.shown = screen;
  present();
}

bool platformNextKey(KeyPress& key) {
  if (takePending(key)) return true;
  while (!state.closed && state.window != nullptr) {
    SDL_Event event;
    if (!waitForEvent(event)) {
      // The event queue itself failed: no key can come.
      state.closed = true;
      break;
    }
    if (handleEvent(event, key)) return true;
  }
  return false;
}

void platformBeep() {
  if (state.beepUnavailable || state.beepDevice != 0) return;
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    state.beepUnavailable = true;
    return;
  }
  SDL_AudioSpec wanted{};
  wanted.freq = kBeepRate;
  wanted.format = AUDIO_S16SYS;
  wanted.channels = 1;
  wanted.samples = 512;
  SDL_AudioSpec obtained{};
  state.beepDevice = SDL_OpenAudioDevice(nullptr, 0, &wanted, &obtained, 0);
  if (state.beepDevice == 0) {
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    state.beepUnavailable = true;
    return;
  }
  // A square wave: half a period high, half low.
  std::vector<std::int16_t> samples(kBeepSamples + kBeepTailSamples, 0);
  const int halfPeriod = kBeepRate / (2 * kBeepHertz);
  for (int i = 0; i < kBeepSamples; ++i) {
    samples[static_cast<std::size_t>(i)] =
        (i / halfPeriod) % 2 == 0 ? kBeepAmplitude : static_cast<std::int16_t>(-kBeepAmplitude);
  }
  SDL_QueueAudio(state.beepDevice, samples.data(),
                 static_cast<Uint32>(samples.size() * sizeof(std::int16_t)));
  SDL_PauseAudioDevice(state.beepDevice, 0);
}

bool platformPrintLines(const std::vector<std::string>& lines, std::string& message) {
  return sendToPrintQueue(lines, message);
}

std::string platformCurveLibraryFolder() {
  return curveLibraryBesideProgram();
}

std::time_t platformTime() {
  return std::time(nullptr);
}

}  // namespace unconfit
