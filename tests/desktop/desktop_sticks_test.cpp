// Host joysticks move the game port's sticks: SDL's virtual joysticks stand in for pads plugged
// in and pulled out while the program runs.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdlib>
#include <string>

#include "backend.h"
#include "desktop.h"
#include "platform.h"

namespace {

class DesktopSticks : public ::testing::Test {
protected:
    void SetUp() override
    {
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        UseDesktopBackend();
        PlatformOptions options;
        options.Backend = PlatformBackend::Desktop;
        std::string error;
        ASSERT_TRUE(PlatformStart(options, error)) << error;
    }

    void TearDown() override
    {
        std::string error;
        PlatformStop(error);
    }

    // A pad with two axes and two buttons, as SDL reports a plugged-in device.
    int Plug()
    {
        int index = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, 2, 2, 0);
        Pump();
        return index;
    }

    SDL_Joystick* Handle(int index) { return SDL_JoystickFromInstanceID(SDL_JoystickGetDeviceInstanceID(index)); }

    static void Pump() { ActiveBackend().PollEvents(); }
};

TEST_F(DesktopSticks, TheFirstPadIsStickAAndFollowsItsAxesAndButtons)
{
    int index = Plug();
    ASSERT_GE(index, 0) << SDL_GetError();
    EXPECT_TRUE(HostSticks[0].Present);
    EXPECT_FALSE(HostSticks[1].Present);
    SDL_Joystick* pad = Handle(index);
    ASSERT_NE(pad, nullptr);

    SDL_JoystickSetVirtualAxis(pad, 0, -32768);
    SDL_JoystickSetVirtualAxis(pad, 1, 32767);
    SDL_JoystickSetVirtualButton(pad, 1, SDL_PRESSED);
    SDL_JoystickUpdate();
    Pump();
    EXPECT_DOUBLE_EQ(HostSticks[0].X, -1.0);
    EXPECT_DOUBLE_EQ(HostSticks[0].Y, 1.0);
    EXPECT_EQ(HostSticks[0].Buttons, 2u);

    SDL_JoystickSetVirtualAxis(pad, 0, 0);
    SDL_JoystickSetVirtualButton(pad, 1, SDL_RELEASED);
    SDL_JoystickSetVirtualButton(pad, 0, SDL_PRESSED);
    SDL_JoystickUpdate();
    Pump();
    EXPECT_DOUBLE_EQ(HostSticks[0].X, 0.0);
    EXPECT_EQ(HostSticks[0].Buttons, 1u);
    SDL_JoystickDetachVirtual(index);
}

// Every button of a game controller is published in the standard layout, whichever of the
// device's buttons SDL's mapping puts there; the port's two buttons stay the device's first two.
TEST_F(DesktopSticks, AllButtonsOfAGameControllerInTheStandardLayout)
{
    int index = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, 2, 15, 0);
    ASSERT_GE(index, 0) << SDL_GetError();
    Pump();
    ASSERT_TRUE(SDL_IsGameController(index)) << "SDL has no mapping for its virtual pad";
    SDL_GameController* controller = SDL_GameControllerOpen(index);
    ASSERT_NE(controller, nullptr);
    SDL_Joystick* pad = Handle(index);
    for (SDL_GameControllerButton button : {SDL_CONTROLLER_BUTTON_A, SDL_CONTROLLER_BUTTON_Y,
                                            SDL_CONTROLLER_BUTTON_START, SDL_CONTROLLER_BUTTON_RIGHTSHOULDER}) {
        const SDL_GameControllerButtonBind bind = SDL_GameControllerGetBindForButton(controller, button);
        ASSERT_EQ(bind.bindType, SDL_CONTROLLER_BINDTYPE_BUTTON) << button;
        SDL_JoystickSetVirtualButton(pad, bind.value.button, SDL_PRESSED);
        SDL_JoystickUpdate();
        Pump();
        EXPECT_EQ(HostSticks[0].PadButtons, 1u << button) << button;
        EXPECT_EQ(HostSticks[0].Buttons, bind.value.button < 2 ? 1u << bind.value.button : 0u) << button;
        SDL_JoystickSetVirtualButton(pad, bind.value.button, SDL_RELEASED);
        SDL_JoystickUpdate();
        Pump();
        EXPECT_EQ(HostSticks[0].PadButtons, 0u) << button;
    }
    SDL_GameControllerClose(controller);
    SDL_JoystickDetachVirtual(index);
}

// A game controller's right stick is published as the second stick, wherever SDL's mapping puts
// its axes; the game port's X and Y stay the device's first two axes.
TEST_F(DesktopSticks, TheRightStickIsTheSecondStick)
{
    int index = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, 6, 15, 0);
    ASSERT_GE(index, 0) << SDL_GetError();
    Pump();
    ASSERT_TRUE(SDL_IsGameController(index)) << "SDL has no mapping for its virtual pad";
    SDL_GameController* controller = SDL_GameControllerOpen(index);
    ASSERT_NE(controller, nullptr);
    SDL_Joystick* pad = Handle(index);
    const SDL_GameControllerButtonBind rightX = SDL_GameControllerGetBindForAxis(controller, SDL_CONTROLLER_AXIS_RIGHTX);
    const SDL_GameControllerButtonBind rightY = SDL_GameControllerGetBindForAxis(controller, SDL_CONTROLLER_AXIS_RIGHTY);
    ASSERT_EQ(rightX.bindType, SDL_CONTROLLER_BINDTYPE_AXIS);
    ASSERT_EQ(rightY.bindType, SDL_CONTROLLER_BINDTYPE_AXIS);
    EXPECT_DOUBLE_EQ(HostSticks[0].SecondY, 0.0);
    SDL_JoystickSetVirtualAxis(pad, rightY.value.axis, -32768);
    SDL_JoystickSetVirtualAxis(pad, rightX.value.axis, 32767);
    SDL_JoystickUpdate();
    Pump();
    EXPECT_DOUBLE_EQ(HostSticks[0].SecondY, -1.0);
    EXPECT_DOUBLE_EQ(HostSticks[0].SecondX, 1.0);
    EXPECT_DOUBLE_EQ(HostSticks[0].X, 0.0) << "the first stick did not move";
    EXPECT_DOUBLE_EQ(HostSticks[0].Y, 0.0);
    SDL_GameControllerClose(controller);
    SDL_JoystickDetachVirtual(index);
    Pump();
    EXPECT_DOUBLE_EQ(HostSticks[0].SecondY, 0.0) << "a pad pulled out holds nothing";
}

TEST_F(DesktopSticks, PadsComeAndGoWhileTheProgramRuns)
{
    int first = Plug();
    int second = Plug();
    ASSERT_GE(first, 0);
    ASSERT_GE(second, 0);
    EXPECT_TRUE(HostSticks[0].Present);
    EXPECT_TRUE(HostSticks[1].Present);

    // Pulling the first out leaves the second as stick B; the next pad takes the free place A.
    SDL_JoystickDetachVirtual(first);
    Pump();
    EXPECT_FALSE(HostSticks[0].Present);
    EXPECT_TRUE(HostSticks[1].Present);
    int third = Plug();
    ASSERT_GE(third, 0);
    EXPECT_TRUE(HostSticks[0].Present);
    EXPECT_TRUE(HostSticks[1].Present);
    SDL_JoystickDetachVirtual(SDL_NumJoysticks() - 1);
    SDL_JoystickDetachVirtual(0);
    Pump();
    EXPECT_FALSE(HostSticks[0].Present);
    EXPECT_FALSE(HostSticks[1].Present);
}

}  // namespace
