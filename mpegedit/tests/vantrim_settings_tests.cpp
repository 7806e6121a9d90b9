/*
 * Checks the settings record against real files in scratch folders: defaults, the written layout,
 * and how odd input is read. Values go through Write to disk and come back through Read into a
 * fresh record, so a match shows that both directions agree on keys and formats. The key list
 * spelled out here pins the file order, so adding or moving a setting means changing this list
 * too.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "audio_fixtures.h"
#include "mpegedit/vantrim_settings.h"

namespace mpegedit {
namespace {

// Binary mode hands back the bytes as they are on disk, so the tests see the real line ends. A
// file that cannot be opened gives an empty string.
std::string ReadSettingsText(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST(VantrimSettingsTests, LivesInTheConfigFolder)
{
    const char* config = std::getenv("XDG_CONFIG_HOME");
    ASSERT_NE(config, nullptr); // the test main sets a private one
    EXPECT_EQ(VantrimSettings::DefaultPath(), std::string(config) + "/vantrim.ini");
}

TEST(VantrimSettingsTests, MissingFileKeepsTheDefaults)
{
    VantrimSettings settings;
    // Read returns before touching a field when the file cannot be opened, so the values below are
    // the record's own initial ones.
    EXPECT_FALSE(settings.Read(testaudio::ScratchDir() + "/absent.ini"));
    EXPECT_EQ(settings.bufferswitch, 4);
    EXPECT_EQ(settings.zoomlevel, 4);
    EXPECT_EQ(settings.file_savepath, "Recording");
    EXPECT_EQ(settings.rgb_background, 8421504);
    EXPECT_EQ(settings.enc0_blocksize, 417);
}

TEST(VantrimSettingsTests, RoundTripInTheFixedKeyOrder)
{
    VantrimSettings settings;
    settings.file_recent = "/music/Live Take.mp3";
    settings.window_x = -20;
    settings.window_w = 800;
    settings.bufferswitch = 8;
    settings.zoomlevel = 1;
    settings.frameskip = 5000;
    settings.rgb_cursor = 0x123456;
    settings.file_savepath = "/rec/Take";
    settings.enc1_mode = 3;
    const std::string path = testaudio::ScratchPath("settings/vantrim.ini"); // the folder is made on writing
    ASSERT_TRUE(settings.Write(path));

    std::istringstream lines(ReadSettingsText(path));
    std::string line;
    std::vector<std::string> keys;
    // The section line has no '=', so find gives npos and substr keeps the whole line; that is why
    // "[Vantrim]" heads the expected list.
    while (std::getline(lines, line))
        keys.push_back(line.substr(0, line.find('=')));
    const std::vector<std::string> expected = { "[Vantrim]", "file_recent", "window_x", "window_y",
        "window_w", "window_h", "bufferswitch", "use_mpglib", "high_pri", "big_timer", "show_milisec",
        "autoselect", "mouse_method", "zoomlevel", "frameskip", "rgb_background", "rgb_mpeg", "rgb_cuts",
        "rgb_cursor", "rgb_vumeter", "rgb_selection", "rgb_actual", "file_savepath", "rec_adddate",
        "rec_appenddata", "rec_encoder", "enc0_bitrate", "enc0_samplerate", "enc0_mode", "enc0_blocksize",
        "enc1_bitrate", "enc1_samplerate", "enc1_mode", "enc1_blocksize" };
    EXPECT_EQ(keys, expected);
    // The leading line break ties file_recent to the start of a line, and the next key shows that
    // nothing follows the path. A space and a minus sign must pass unchanged.
    EXPECT_NE(ReadSettingsText(path).find("\nfile_recent=/music/Live Take.mp3\nwindow_x=-20\n"), std::string::npos);

    VantrimSettings read;
    ASSERT_TRUE(read.Read(path));
    EXPECT_EQ(read.file_recent, settings.file_recent);
    EXPECT_EQ(read.window_x, -20);
    EXPECT_EQ(read.window_w, 800);
    EXPECT_EQ(read.bufferswitch, 8);
    EXPECT_EQ(read.zoomlevel, 1);
    EXPECT_EQ(read.frameskip, 5000);
    EXPECT_EQ(read.rgb_cursor, 0x123456);
    EXPECT_EQ(read.file_savepath, "/rec/Take");
    EXPECT_EQ(read.enc1_mode, 3);
    // Never set above, so this shows that an untouched default of 1 survives the round trip.
    EXPECT_EQ(read.autoselect, 1);
}

TEST(VantrimSettingsTests, ValuesOutOfRangeTakeTheirDefaults)
{
    const std::string path = testaudio::ScratchPath("odd.ini");
    // The unnamed stream closes at the end of this statement, so the text is on disk before Read
    // opens the file.
    std::ofstream(path) << "[Vantrim]\r\n"
                        << "no equals sign here\r\n"
                        << "bufferswitch=260\r\n" // would wrap to 4 in a byte; out of range
                        << "zoomlevel=3\r\n"
                        << "mouse_method=7\r\n"
                        << "enc1_mode=9\r\n"
                        << "enc0_bitrate=0\r\n"
                        << "frameskip=99999999999\r\n"
                        << "window_y=abc\r\n"
                        << "unknown_key=5\r\n"
                        << "file_savepath=Take=One\r\n"
                        << "high_pri=1\r\n";
    VantrimSettings settings;
    ASSERT_TRUE(settings.Read(path));
    EXPECT_EQ(settings.bufferswitch, 4);
    // 3 lies within 1..8 but is no power of two: 3 & 2 is 2, not 0.
    EXPECT_EQ(settings.zoomlevel, 4);
    EXPECT_EQ(settings.mouse_method, 0);
    EXPECT_EQ(settings.enc1_mode, 1);
    EXPECT_EQ(settings.enc0_bitrate, 128000);
    EXPECT_EQ(settings.frameskip, 100);
    EXPECT_EQ(settings.window_y, 40);
    EXPECT_EQ(settings.file_savepath, "Take=One"); // the value is everything after the first '='
    // This is the last line of the file, so it also shows that the refused lines before it do not
    // stop the reading.
    EXPECT_EQ(settings.high_pri, 1);

    // A text with a line break cannot inject keys into the file.
    settings.file_recent = "/x\nuse_mpglib=1";
    const std::string written = testaudio::ScratchPath("inject.ini");
    ASSERT_TRUE(settings.Write(written));
    VantrimSettings read;
    ASSERT_TRUE(read.Read(written));
    EXPECT_EQ(read.use_mpglib, 0);
    // Empty rather than "/x": the whole text is dropped, not cut at the line break.
    EXPECT_EQ(read.file_recent, "");
}

} // namespace
} // namespace mpegedit
