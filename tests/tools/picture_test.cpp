// Picture comparison for the golden cases: a match leaves nothing behind; a mismatch names the
// first differing pixel with both colours and writes this run's picture and a difference picture.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include "picture.h"
#include "video/video.h"

namespace {

namespace fs = std::filesystem;

// Every fixture test starts with a picture and a baseline PNG written from it, so the two agree
// until the test changes a pixel through At. Source hands the current image to the comparison, so
// changes must come before that call. The stem passed along decides where the two mismatch
// pictures go.
class PictureCompare : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The process id and test name keep tests running at the same time out of each other's
        // folders.
        dir = fs::temp_directory_path() /
              ("pelkor_picture_" + std::to_string(static_cast<long>(getpid())) + "_" +
               std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        // A folder left under the same name could hold old output pictures and upset the checks
        // for absent files; removing a missing folder does nothing.
        fs::remove_all(dir);
        fs::create_directories(dir);
        for (int i = 0; i < ScreenImageWidth * ScreenImageHeight; ++i) {
            image[i] = static_cast<uint8_t>(i % 16);
        }
        baseline = (dir / "expected.png").string();
        std::string error;
        // A fatal failure here keeps the test body from running without a baseline.
        ASSERT_TRUE(WritePicturePng(Source(), baseline, error)) << error;
    }

    void TearDown() override { fs::remove_all(dir); }

    // Coordinates count from the picture's corner inside the larger screen image, as in the
    // mismatch message: At(5, 7) is row PictureTop + 7, column PictureLeft + 5.
    uint8_t& At(int x, int y) { return image[(PictureTop + y) * ScreenImageWidth + PictureLeft + x]; }

    // A frame image of the test's own in the accurate chip's colours, as a console shows it.
    PictureSource Source() const { return {image, &AccuratePalette}; }

    static const uint8_t* Rgb(const RgbPicture& picture, int x, int y)
    {
        // Three bytes a pixel, rows without padding; the pointer is good only while the picture's
        // Pixels are left alone.
        return &picture.Pixels[(static_cast<size_t>(y) * picture.Width + x) * 3];
    }

    fs::path dir;
    std::string baseline;
    uint8_t image[ScreenImageWidth * ScreenImageHeight] = {};
};

TEST_F(PictureCompare, MatchWritesNothing)
{
    std::string error;
    EXPECT_TRUE(MatchesPicturePng(Source(), baseline, error, StemBeside(baseline))) << error;
    EXPECT_FALSE(fs::exists(dir / "expected.actual.png"));
    EXPECT_FALSE(fs::exists(dir / "expected.diff.png"));
}

TEST_F(PictureCompare, MismatchNamesTheFirstPixelAndWritesBothPicturesBesideTheBaseline)
{
    // Picking the new value by the old one guarantees a change. Row 7 comes before row 100, so
    // this pixel is the first one named.
    At(5, 7) = At(5, 7) == 15 ? 2 : 15;
    At(200, 100) = At(200, 100) == 8 ? 9 : 8;
    std::string error;
    EXPECT_FALSE(MatchesPicturePng(Source(), baseline, error, StemBeside(baseline)));
    EXPECT_EQ(error.rfind("2 pixels differ from " + baseline + "; the first at x 5, y 7: expected #", 0), 0u) << error;
    EXPECT_NE(error.find(", got #ffffff"), std::string::npos) << error;
    EXPECT_NE(error.find("wrote " + (dir / "expected.actual.png").string()), std::string::npos) << error;
    EXPECT_NE(error.find("wrote " + (dir / "expected.diff.png").string()), std::string::npos) << error;

    RgbPicture actual;
    RgbPicture diff;
    ASSERT_TRUE(ReadPng((dir / "expected.actual.png").string(), actual, error)) << error;
    ASSERT_TRUE(ReadPng((dir / "expected.diff.png").string(), diff, error)) << error;
    EXPECT_EQ(actual.Pixels, CapturePicture(Source()).Pixels);
    const uint8_t magenta[3] = {255, 0, 255};
    EXPECT_TRUE(std::equal(magenta, magenta + 3, Rgb(diff, 5, 7)));
    EXPECT_TRUE(std::equal(magenta, magenta + 3, Rgb(diff, 200, 100)));
    int marked = 0;
    for (int y = 0; y < diff.Height; ++y) {
        for (int x = 0; x < diff.Width; ++x) {
            const uint8_t* p = Rgb(diff, x, y);
            marked += std::equal(magenta, magenta + 3, p);
            // Unmarked pixels must be grey, with equal channels, so magenta cannot be mistaken for
            // picture content.
            EXPECT_TRUE((p[0] == p[1] && p[1] == p[2]) || std::equal(magenta, magenta + 3, p)) << x << ", " << y;
        }
    }
    EXPECT_EQ(marked, 2);
}

TEST_F(PictureCompare, UnwritableStemIsReportedAndTheAnswerStands)
{
    At(0, 0) = At(0, 0) == 3 ? 4 : 3;
    std::string error;
    // The folder "missing" is never created, so neither picture can be written, yet the pixel
    // count must still lead the message.
    EXPECT_FALSE(MatchesPicturePng(Source(), baseline, error, (dir / "missing" / "expected").string()));
    EXPECT_EQ(error.rfind("1 pixels differ", 0), 0u) << error;
    EXPECT_EQ(error.find("wrote "), std::string::npos) << error;
    EXPECT_NE(error.find("missing"), std::string::npos) << error;
}

TEST(StemBeside, DropsOnlyAPngSuffix)
{
    EXPECT_EQ(StemBeside("tests/golden/a/expected.png"), "tests/golden/a/expected");
    EXPECT_EQ(StemBeside("picture"), "picture");
    // A bare ".png" stays whole, as cutting it would leave an empty stem.
    EXPECT_EQ(StemBeside(".png"), ".png");
}

}  // namespace
