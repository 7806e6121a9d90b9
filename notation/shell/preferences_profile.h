// The application's preferences in the profile: the settings block
// (AppSettings) and the score windows' display options (DisplayOptions), both
// in the section "preferences" of the default profile. User-interface thread.
#pragma once

class AppSettings;
class DisplayOptions;

// Reads every stored value of the settings (a missing key keeps its
// default; a "ShowMusicFont" text without exactly three numbers keeps the
// font and scale). Always true.
bool ReadPreferences(AppSettings& settings);
// Writes the stored values of the settings; false when any write failed.
bool WritePreferences(const AppSettings& settings);

// Reads every display-option key (a missing key keeps the default of
// DisplayOptions::SetDefaults). Always true.
bool ReadPreferences(DisplayOptions& options);
// Writes every display-option key; false when any write failed.
bool WritePreferences(const DisplayOptions& options);
