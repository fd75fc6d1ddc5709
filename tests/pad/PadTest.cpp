// The SDL back end's game controllers, with SDL's virtual joystick standing in for a pad
// plugged in while the game runs, and the reading of the desktop's animation setting.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdint>
#include <string>
#include <vector>

#include "backend/sdl/Screen.h"
#include "backend/sdl/XSettings.h"

namespace {

using backend::InputEvent;
using backend::PadButton;

// Every event the back end hands over now.
std::vector<InputEvent> Drain() {
  std::vector<InputEvent> events;
  InputEvent e;
  while (backend::PollInput(e)) events.push_back(e);
  return events;
}

class Pad : public ::testing::Test {
 protected:
  void SetUp() override {
    backend::sdl::OpenControllers();
    ASSERT_TRUE(backend::sdl::S().controllersOn) << SDL_GetError();
    SDL_VirtualJoystickDesc desc{};
    desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
    desc.naxes = SDL_CONTROLLER_AXIS_MAX;
    desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
    desc.name = "Quorvane test pad";
    index_ = SDL_JoystickAttachVirtualEx(&desc);
    ASSERT_GE(index_, 0) << SDL_GetError();
    Drain();  // the pad comes in as plugged in: the back end opens it
    ASSERT_EQ(backend::sdl::S().pads.size(), 1u) << "the plugged-in pad was not taken up";
    joystick_ = SDL_GameControllerGetJoystick(backend::sdl::S().pads.front());
  }
  void TearDown() override {
    SDL_JoystickDetachVirtual(index_);
    backend::sdl::CloseControllers();
  }
  std::vector<InputEvent> Press(SDL_GameControllerButton button, bool down) {
    SDL_JoystickSetVirtualButton(joystick_, button, down ? 1 : 0);
    return Drain();
  }
  int index_ = -1;
  SDL_Joystick* joystick_ = nullptr;
};

TEST_F(Pad, FaceButtonsStartAndBackArriveByTheirPlaceOnThePad) {
  const struct {
    SDL_GameControllerButton button;
    PadButton expected;
  } cases[] = {
      {SDL_CONTROLLER_BUTTON_A, PadButton::South}, {SDL_CONTROLLER_BUTTON_B, PadButton::East},
      {SDL_CONTROLLER_BUTTON_X, PadButton::West},  {SDL_CONTROLLER_BUTTON_Y, PadButton::North},
      {SDL_CONTROLLER_BUTTON_START, PadButton::Start},
      {SDL_CONTROLLER_BUTTON_BACK, PadButton::Back},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.button));
    std::vector<InputEvent> down = Press(c.button, true);
    ASSERT_EQ(down.size(), 1u);
    EXPECT_EQ(down[0].kind, InputEvent::Kind::PadDown);
    EXPECT_EQ(down[0].pad, c.expected);
    std::vector<InputEvent> up = Press(c.button, false);
    ASSERT_EQ(up.size(), 1u);
    EXPECT_EQ(up[0].kind, InputEvent::Kind::PadUp);
    EXPECT_EQ(up[0].pad, c.expected);
  }
}

// A button held down is one press: no repeats come while it stays down.
TEST_F(Pad, AHeldButtonIsOnePressAndOtherButtonsAreNotReported) {
  EXPECT_EQ(Press(SDL_CONTROLLER_BUTTON_A, true).size(), 1u);
  for (int i = 0; i < 5; ++i) {
    SDL_Delay(20);
    EXPECT_TRUE(Drain().empty());
  }
  EXPECT_EQ(Press(SDL_CONTROLLER_BUTTON_A, false).size(), 1u);
  EXPECT_TRUE(Press(SDL_CONTROLLER_BUTTON_DPAD_UP, true).empty());
  EXPECT_TRUE(Press(SDL_CONTROLLER_BUTTON_LEFTSHOULDER, true).empty());
}

TEST_F(Pad, AnUnpluggedPadIsLetGo) {
  SDL_JoystickDetachVirtual(index_);
  index_ = -1;
  Drain();
  EXPECT_TRUE(backend::sdl::S().pads.empty());
}

// An _XSETTINGS_SETTINGS property as a settings daemon writes it.
struct XSettingsBytes {
  bool msbFirst = false;
  std::vector<uint8_t> bytes;
  void Number(uint32_t v, int size) {
    for (int i = 0; i < size; ++i)
      bytes.push_back(static_cast<uint8_t>(v >> 8 * (msbFirst ? size - 1 - i : i)));
  }
  void Padded(const std::string& s) {
    bytes.insert(bytes.end(), s.begin(), s.end());
    while (bytes.size() % 4) bytes.push_back(0);
  }
  void Head(uint8_t type, const std::string& name) {
    bytes.push_back(type);
    bytes.push_back(0);
    Number(static_cast<uint32_t>(name.size()), 2);
    Padded(name);
    Number(7, 4);  // last change serial
  }
  XSettingsBytes(bool msb, int32_t animations) : msbFirst(msb) {
    bytes = {static_cast<uint8_t>(msb ? 1 : 0), 0, 0, 0};
    Number(42, 4);  // serial
    Number(4, 4);   // settings
    Head(1, "Net/ThemeName");
    Number(7, 4);
    Padded("Adwaita");
    Head(2, "Gtk/Colour");
    Number(0xFFFF, 2), Number(0, 2), Number(0, 2), Number(0xFFFF, 2);
    Head(0, "Net/DoubleClickTime");
    Number(400, 4);
    Head(0, "Gtk/EnableAnimations");
    Number(static_cast<uint32_t>(animations), 4);
  }
};

TEST(XSettings, FindsAnIntegerPastStringsAndColoursInEitherByteOrder) {
  for (bool msb : {false, true}) {
    SCOPED_TRACE(msb ? "most significant first" : "least significant first");
    for (int32_t value : {0, 1}) {
      const XSettingsBytes s(msb, value);
      EXPECT_EQ(backend::sdl::XSettingsInteger(s.bytes.data(), s.bytes.size(),
                                               "Gtk/EnableAnimations"),
                value);
      EXPECT_EQ(backend::sdl::XSettingsInteger(s.bytes.data(), s.bytes.size(),
                                               "Net/DoubleClickTime"),
                400);
      EXPECT_FALSE(backend::sdl::XSettingsInteger(s.bytes.data(), s.bytes.size(), "Gtk/Other"));
      // A string is not an integer, even by that name.
      EXPECT_FALSE(backend::sdl::XSettingsInteger(s.bytes.data(), s.bytes.size(), "Net/ThemeName"));
    }
  }
}

// Cut anywhere, or with a length that runs past the end, the property gives nothing and
// is never read beyond its size (the sanitizer build watches that).
TEST(XSettings, ATruncatedOrOverlongPropertyGivesNothing) {
  const XSettingsBytes whole(false, 0);
  for (size_t size = 0; size < whole.bytes.size(); ++size) {
    const std::vector<uint8_t> cut(whole.bytes.begin(), whole.bytes.begin() + size);
    EXPECT_FALSE(backend::sdl::XSettingsInteger(cut.data(), cut.size(), "Gtk/EnableAnimations"))
        << "cut at " << size;
  }
  XSettingsBytes overlong(false, 0);
  overlong.bytes[8] = 0xFF;  // claims 255 settings
  EXPECT_EQ(backend::sdl::XSettingsInteger(overlong.bytes.data(), overlong.bytes.size(),
                                           "Gtk/EnableAnimations"),
            0);
  overlong.bytes[14] = overlong.bytes[15] = 0xFF;  // the first name runs past the end
  EXPECT_FALSE(backend::sdl::XSettingsInteger(overlong.bytes.data(), overlong.bytes.size(),
                                              "Gtk/EnableAnimations"));
  EXPECT_FALSE(backend::sdl::XSettingsInteger(nullptr, 0, "Gtk/EnableAnimations"));
}

}  // namespace
