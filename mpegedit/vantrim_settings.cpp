/*
 * Loads and stores the editor's settings through one table that ties each key name to a record
 * field and its allowed range. Read looks up each line's key there and stores the value if it
 * passes; Write walks the same table from top to bottom, so its order is the file's order. A new
 * setting needs a field and a table row, and no change in either method.
 */
#include "mpegedit/vantrim_settings.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <variant>

#include "platform/core/safe_file.h"
#include "mpegedit/internal/posix_file.h"

namespace mpegedit {

namespace {

using S = VantrimSettings;

// The field pointer's type decides the treatment: a string is taken as it is, while a number is
// parsed, checked against min and max (both inclusive) and cast to the field's width. An 8-bit or
// 16-bit field needs explicit limits in its row, as the defaults span the whole int32_t range and
// the cast would wrap.
struct Key {
    const char* name;
    std::variant<std::string S::*, int32_t S::*, uint16_t S::*, uint8_t S::*> field;
    int64_t min = INT32_MIN;
    int64_t max = INT32_MAX;
    bool powerOfTwo = false; // zoomlevel: 1, 2, 4 or 8
};

// The keys in the order the file holds them.
const Key kKeys[] = {
    { "file_recent", &S::file_recent },
    { "window_x", &S::window_x },
    { "window_y", &S::window_y },
    { "window_w", &S::window_w },
    { "window_h", &S::window_h },
    { "bufferswitch", &S::bufferswitch, 1, 8 },
    { "use_mpglib", &S::use_mpglib },
    { "high_pri", &S::high_pri },
    { "big_timer", &S::big_timer },
    { "show_milisec", &S::show_milisec },
    { "autoselect", &S::autoselect },
    { "mouse_method", &S::mouse_method, 0, 1 },
    { "zoomlevel", &S::zoomlevel, 1, 8, true },
    { "frameskip", &S::frameskip, 0, 65535 },
    { "rgb_background", &S::rgb_background },
    { "rgb_mpeg", &S::rgb_mpeg },
    { "rgb_cuts", &S::rgb_cuts },
    { "rgb_cursor", &S::rgb_cursor },
    { "rgb_vumeter", &S::rgb_vumeter },
    { "rgb_selection", &S::rgb_selection },
    { "rgb_actual", &S::rgb_actual },
    { "file_savepath", &S::file_savepath },
    { "rec_adddate", &S::rec_adddate },
    { "rec_appenddata", &S::rec_appenddata },
    { "rec_encoder", &S::rec_encoder, 0, 1 },
    { "enc0_bitrate", &S::enc0_bitrate, 8000, 320000 },
    { "enc0_samplerate", &S::enc0_samplerate, 8000, 48000 },
    { "enc0_mode", &S::enc0_mode, 1, 2 },
    { "enc0_blocksize", &S::enc0_blocksize, 0, 65535 },
    { "enc1_bitrate", &S::enc1_bitrate, 8000, 320000 },
    { "enc1_samplerate", &S::enc1_samplerate, 8000, 48000 },
    { "enc1_mode", &S::enc1_mode, 0, 3 },
    { "enc1_blocksize", &S::enc1_blocksize, 0, 65535 },
};

// Texts in the file are single lines; longer lines are cut.
constexpr size_t kMaxSettingsLine = 4096;

bool InRange(const Key& key, int64_t value)
{
    if (value < key.min || value > key.max)
        return false;
    // A power of two has a single bit set: 4 & 3 is 0, while 6 & 5 is 4. Zero would pass this test
    // too, so such a row needs a min of at least 1.
    return !key.powerOfTwo || (value & (value - 1)) == 0;
}

} // namespace

std::string VantrimSettings::DefaultPath()
{
    const char* config = std::getenv("XDG_CONFIG_HOME");
    std::string folder;
    // An empty or relative value counts as not set, and the path falls back to HOME, or to
    // "./.config" without that.
    if (config != nullptr && config[0] == '/') {
        folder = config;
    } else {
        const char* home = std::getenv("HOME");
        folder = std::string(home != nullptr ? home : ".") + "/.config";
    }
    return folder + "/vantrim.ini";
}

bool VantrimSettings::Read(const std::string& path)
{
    std::FILE* file = internal::OpenRegularTextFile(path);
    if (file == nullptr)
        return false;
    std::string line;
    while (internal::ReadLine(file, line, kMaxSettingsLine)) {
        const size_t equals = line.find('=');
        // The section line falls out here as well, so its name is not checked.
        if (equals == std::string::npos)
            continue;
        const std::string name = line.substr(0, equals);
        const std::string value = line.substr(equals + 1);
        for (const Key& key : kKeys) {
            if (name != key.name)
                continue;
            if (auto text = std::get_if<std::string S::*>(&key.field)) {
                // Texts have no range check, and an empty value replaces the current text.
                this->** text = value;
                break;
            }
            int32_t number = 0;
            // A refused number leaves the field alone. With duplicate keys the last valid line
            // wins: zoomlevel=2 followed by zoomlevel=3 gives 2.
            if (!internal::ParseInt(value, number) || !InRange(key, number))
                break;
            std::visit(
                [this, number](auto member) {
                    using T = std::remove_reference_t<decltype(this->*member)>;
                    // The lambda is compiled for the string member too, where the cast from a
                    // number would not build.
                    if constexpr (!std::is_same_v<T, std::string>)
                        this->*member = static_cast<T>(number);
                },
                key.field);
            break;
        }
    }
    std::fclose(file);
    return true;
}

bool VantrimSettings::Write(const std::string& path) const
{
    std::string text = "[Vantrim]\n";
    for (const Key& key : kKeys) {
        text += key.name;
        text += '=';
        std::visit(
            [this, &text](auto member) {
                const auto& value = this->*member;
                if constexpr (std::is_same_v<std::remove_cvref_t<decltype(value)>, std::string>) {
                    // The key is still written, with nothing after the '='.
                    if (value.find_first_of("\r\n") == std::string::npos)
                        text += value;
                } else {
                    // Numbers are not range-checked on writing; a zoomlevel of 3 would be written
                    // and then refused by Read.
                    text += std::to_string(static_cast<int64_t>(value));
                }
            },
            key.field);
        text += '\n';
    }
    std::error_code error;
    const std::filesystem::path folder = std::filesystem::path(path).parent_path();
    // A bare file name has no parent folder to make. The error code keeps create_directories from
    // throwing; the result depends on WriteFileSafely alone.
    if (!folder.empty())
        std::filesystem::create_directories(folder, error);
    return WriteFileSafely(path, text);
}

} // namespace mpegedit
