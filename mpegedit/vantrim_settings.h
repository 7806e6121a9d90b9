// The editor's settings and their file: an INI-style text file with the
// section line "[Vantrim]" and one key=value line per setting, in a fixed
// order. The file is vantrim.ini in $XDG_CONFIG_HOME (or ~/.config).
#pragma once

#include <cstdint>
#include <string>

namespace mpegedit {

struct VantrimSettings {
    std::string file_recent; // last file opened
    int32_t window_x = 40;
    int32_t window_y = 40;
    int32_t window_w = 0; // below 300 x 250 the window keeps its own size
    int32_t window_h = 0;
    uint8_t bufferswitch = 4; // frames decoded into each play buffer, 1..8
    int32_t use_mpglib = 0; // 0 = system decoder path, 1 = the mpglib library
    int32_t high_pri = 0;
    int32_t big_timer = 0;
    int32_t show_milisec = 0;
    int32_t autoselect = 1;
    uint8_t mouse_method = 0; // 0 or 1
    uint8_t zoomlevel = 4; // 1, 2, 4 or 8
    uint16_t frameskip = 100;
    int32_t rgb_background = 8421504; // colours are 0x00BBGGRR
    int32_t rgb_mpeg = 4210688;
    int32_t rgb_cuts = 16512;
    int32_t rgb_cursor = 65535;
    int32_t rgb_vumeter = 4259584;
    int32_t rgb_selection = 16777088;
    int32_t rgb_actual = 33023;
    std::string file_savepath = "Recording"; // base name of recordings
    int32_t rec_adddate = 0;
    int32_t rec_appenddata = 0;
    uint8_t rec_encoder = 0; // 0 = system encoder path, 1 = the LAME library
    int32_t enc0_bitrate = 128000;
    int32_t enc0_samplerate = 44100;
    uint8_t enc0_mode = 2; // channel count
    uint16_t enc0_blocksize = 417;
    int32_t enc1_bitrate = 128000;
    int32_t enc1_samplerate = 44100;
    uint8_t enc1_mode = 1; // 0 stereo, 1 joint stereo, 2 dual channel, 3 mono
    uint16_t enc1_blocksize = 0;

    // The settings file's path: $XDG_CONFIG_HOME/vantrim.ini, or
    // $HOME/.config/vantrim.ini when XDG_CONFIG_HOME is not set.
    static std::string DefaultPath();

    // Reads `path` over the current values: lines without '=' are ignored, the
    // key is the text before the first '=', unknown keys are ignored, and a
    // value that is not a number in its setting's range (bufferswitch 1..8,
    // zoomlevel 1/2/4/8, mouse_method 0..1, rec_encoder 0..1, enc0_mode 1..2,
    // enc1_mode 0..3, bit rates 8000..320000, sample rates 8000..48000, 16-bit
    // values 0..65535) leaves the setting as it was (its default in a new
    // record). Returns false when
    // the file cannot be opened (the caller then shows the manual).
    bool Read(const std::string& path);

    // Writes the whole file anew: "[Vantrim]" and every key in its fixed order,
    // texts as they are and numbers in decimal. A text holding a line break is
    // written empty. Returns false when the file could not be written (an
    // existing file then stays as it was).
    bool Write(const std::string& path) const;
};

} // namespace mpegedit
