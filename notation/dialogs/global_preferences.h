// The "Global preferences" sheet: seven pages over a working copy of the
// application's settings (new music windows, playback defaults, MIDI echo,
// MIDI ports, the metronome sound, repeated chord symbols, auto-save). Only
// OK copies the copy back to the live settings and writes the profile.
// User-interface thread only.
#pragma once

#include "notation/dialogs/property_sheet.h"
#include "notation/model/app_settings.h"
#include "platform/core/geometry.h"

#include <cstdint>
#include <functional>
#include <string>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QRadioButton;
class QSlider;
class QLabel;
class SpinButton;

// What the sheet needs of the program besides the settings.
struct GlobalPreferencesHooks {
    // Writes the "preferences" section (failure is not reported).
    std::function<void(const AppSettings&)> writePreferences;
    // Sends a MIDI short message through the main frame and ends the note
    // after the given milliseconds (the metronome test buttons).
    std::function<void(std::uint32_t message, int milliseconds)> playTimedNote;
    // The folder auto-save writes its back-ups to.
    std::string autoSaveFolder;
};

// The settings tests other modules read.
inline bool MaximiseNewWindows(const AppSettings& s) { return s.HasShowOption(0x2); }
inline bool MarkMidiFiles(const AppSettings& s) { return s.HasShowOption(0x4); }
inline bool RepeatedChordsSuppressed(const AppSettings& s) { return s.HasShowOption(0x4000); }
inline bool FirstChordInBarShown(const AppSettings& s) { return s.HasShowOption(0x10000); }

class CPsGlobal : public PropertySheet {
public:
    // `fontId` -1 when no music window is active.
    CPsGlobal(const AppSettings& live, int fontId, POINT scale, GlobalPreferencesHooks hooks,
        QWidget* parent = nullptr);
    AppSettings& Working() { return working_; }
    const GlobalPreferencesHooks& Hooks() const { return hooks_; }

private:
    AppSettings working_;
    GlobalPreferencesHooks hooks_;
};

class CPpGlobalMusic : public PropertyPage {
public:
    CPpGlobalMusic(AppSettings& working, int fontId, POINT scale, QWidget* parent = nullptr);
    void OnSetActive() override;
    bool OnKillActive() override;

private:
    AppSettings& s_;
    int fontId_;
    POINT scale_;
    QCheckBox* maximise_;
    QCheckBox* useCurrent_;
    QCheckBox* commonTime_;
    QCheckBox* warnings_;
};

class CPpGlobalPlayback : public PropertyPage {
public:
    explicit CPpGlobalPlayback(AppSettings& working, QWidget* parent = nullptr);
    void OnSetActive() override;
    bool OnKillActive() override;

private:
    AppSettings& s_;
    QSlider* volume_;
    QLineEdit* channel_;
    QCheckBox* mark_;
};

// Three check boxes, each a show-option bit (checked = bit set, or with
// `inverted` checked = bit clear).
class ShowOptionPage : public PropertyPage {
public:
    struct Box {
        int id;
        const char* text;
        std::uint32_t bit;
    };
    ShowOptionPage(AppSettings& working, const char* group, std::vector<Box> boxes, bool inverted,
        const char* note = nullptr, QWidget* parent = nullptr);
    void OnSetActive() override;
    bool OnKillActive() override;

private:
    AppSettings& s_;
    std::vector<Box> boxes_;
    std::vector<QCheckBox*> checks_;
    bool inverted_;
};

class CPpGlobalMetronome : public PropertyPage {
public:
    CPpGlobalMetronome(AppSettings& working, const GlobalPreferencesHooks& hooks, QWidget* parent = nullptr);
    void OnSetActive() override;
    bool OnKillActive() override;
    // Shows and enables the MIDI controls for "MIDI synthesis", hides and
    // disables them otherwise.
    void ShowMidiControls(bool on);
    // The test buttons: 0 principal beat, 1 other beats.
    void OnTest(int which);

private:
    int KeyOf(int which) const;

    AppSettings& s_;
    const GlobalPreferencesHooks& hooks_;
    QRadioButton* modes_[3];
    QComboBox* keys_[2];
    SpinButton* volumes_[2];
    QLineEdit* volumeEdits_[2];
    std::vector<QWidget*> midiControls_;
};

class CPpGlobalChord : public PropertyPage {
public:
    explicit CPpGlobalChord(AppSettings& working, QWidget* parent = nullptr);
    void OnSetActive() override;
    bool OnKillActive() override;

private:
    AppSettings& s_;
    QRadioButton* choices_[3];
    QCheckBox* firstInBar_;
};

class CPpGlobalAutoSave : public PropertyPage {
public:
    CPpGlobalAutoSave(AppSettings& working, const std::string& folder, QWidget* parent = nullptr);
    void OnSetActive() override;
    bool OnKillActive() override;

private:
    AppSettings& s_;
    QCheckBox* enable_;
};

// Runs the sheet on the live settings (first page active); on OK copies the
// working copy back, writes the preferences and returns true; Cancel
// changes nothing (false).
bool EditPreferences(AppSettings& live, int fontId, POINT scale, QWidget* parent, GlobalPreferencesHooks hooks);
