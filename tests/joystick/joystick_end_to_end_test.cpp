// The sticks end to end: a script moves stick A of the virtual game port, Dravik samples it from
// the system timer, the GAME$ client calibrates and reads it once per frame, and the controller
// bits reach the test cartridge that shows them.
#include <string>

#include "run_program.h"

namespace {

namespace fs = std::filesystem;

class StickEndToEnd : public ToolTest {
protected:
    ProgramResult RunScript(const std::string& script, const std::string& frames)
    {
        WriteWholeFile(dir / "script.txt", script);
        // The baseline is the simplified picture's, in that picture's colours.
        return Run({PELKOR_RUN_PATH, "--profile", (dir / "pelkor.ini").string(), "--simple-video", "--frames", frames,
                    "--script", (dir / "script.txt").string(), "--compare",
                    std::string(PELKOR_GOLDEN_DIR) + "/controllers_stick/expected.png",
                    std::string(PELKOR_CARTS_DIR) + "/controllers.rom"});
    }
};

// Stick A is connected before the drivers load; the user takes it to two opposite corners and
// back (the client's calibration widens to the whole range), then pushes it left and holds both
// buttons: left and fire B (button 1) in joystick mode, fire A (button 2) in keypad mode. Stick B
// is not connected.
TEST_F(StickEndToEnd, StickALeftWithBothButtonsShowsOnTheControllersCartridge)
{
    const ProgramResult r = RunScript(
        "0 stick A 0 0 0\n"
        "10 stick A -1 -1 0\n"
        "20 stick A 1 1 0\n"
        "30 stick A 0 0 0\n"
        "40 stick A -1 0 3\n",
        "60");
    ASSERT_EQ(r.Status, 0) << r.Err;
    EXPECT_NE(r.Out.find("picture matches"), std::string::npos) << r.Out;
    EXPECT_EQ(r.Out.rfind("\nOrvane Joystick Device Driver Version 1.0\n\rJoystick A detected and calibrated\n\r\n", 0),
              0u)
        << "the driver loads first:\n"
        << r.Out;
    // The calibration saved at the end is the range the stick swept: 40 to 440 polling passes.
    const std::string profile = ReadWholeFile(dir / "pelkor.ini");
    EXPECT_NE(profile.find("min0=28000000\n"), std::string::npos) << profile;
    EXPECT_NE(profile.find("max0=b8010000\n"), std::string::npos) << profile;
}

// Without the sweep the client has seen one position only, the resting one, which it reads as
// up and left. The run itself ends well and shows the same screen; only the marks of the
// directions differ, a few pixels of it.
TEST_F(StickEndToEnd, UncalibratedStickDoesNotGiveThatPicture)
{
    const ProgramResult r = RunScript("0 stick A 0 0 0\n40 stick A -1 0 3\n", "60");
    EXPECT_EQ(r.Status, 1);
    EXPECT_EQ(r.Out.find("picture matches"), std::string::npos);
    const std::string differ = " pixels differ from ";
    const size_t at = r.Err.find(differ);
    ASSERT_NE(at, std::string::npos) << r.Err;
    const size_t number = r.Err.rfind(' ', at - 1) + 1;
    const long pixels = std::stol(r.Err.substr(number, at - number));
    EXPECT_GT(pixels, 0);
    EXPECT_LT(pixels, 1000) << "not the controllers screen at all:\n" << r.Err;
    // The Y range is the resting count alone, one wide: any count at rest reads up.
    const std::string profile = ReadWholeFile(dir / "pelkor.ini");
    EXPECT_NE(profile.find("min1=f0000000\n"), std::string::npos) << profile;
    EXPECT_NE(profile.find("max1=f1000000\n"), std::string::npos) << profile;
}

// The pad is unplugged after the sweep: stick A rests in the centre, so the keyboard steers
// controller 1 again (left, '.' fire B, '/' fire A give the same picture as the stick did), and
// the range saved is the one swept, not one stretched to the sampling limit.
TEST_F(StickEndToEnd, UnpluggedStickLetsTheKeysSteerAndKeepsItsRange)
{
    const ProgramResult r = RunScript(
        "0 stick A 0 0 0\n"
        "10 stick A -1 -1 0\n"
        "20 stick A 1 1 0\n"
        "30 stick A absent\n"
        "40 key down Left\n"
        "40 key down .\n"
        "40 key down /\n",
        "60");
    ASSERT_EQ(r.Status, 0) << r.Err;
    EXPECT_NE(r.Out.find("picture matches"), std::string::npos) << r.Out;
    const std::string profile = ReadWholeFile(dir / "pelkor.ini");
    EXPECT_NE(profile.find("min0=28000000\n"), std::string::npos) << profile;
    EXPECT_NE(profile.find("max0=b8010000\n"), std::string::npos) << profile;
    EXPECT_NE(profile.find("max1=b8010000\n"), std::string::npos) << profile;
}

}  // namespace
