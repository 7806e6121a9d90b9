// ShellAppServices: the application's answers to the notation core's
// application-wide accessors (AppServices): the application object, the
// main frame, the settings and display options, the folders, the score-file
// version, the new-document mode, message boxes, beeps, the optional
// warnings, the MIDI device texts and the chord-name widths. Installed by CSxwApp for its
// lifetime. User-interface thread, as the accessors say.
#pragma once

#include "notation/model/app_services.h"
#include "notation/shell/chord_name_metrics.h"

#include <atomic>
#include <memory>

class CSxwApp;

class ShellAppServices final : public AppServices {
public:
    explicit ShellAppServices(CSxwApp& app)
        : app_(app)
    {
    }

    CSxwApp* Application() override;
    CMainFrame* MainFrame() override;
    AppSettings* Settings() override;
    DisplayOptions* DisplayOptionsTemplate() override;
    std::string FolderPath(int slot) override;
    std::uint16_t ScoreFileVersion() override;
    std::uint32_t CreateMode() override;
    void Beep() override;
    int MessageBox(const std::string& text, unsigned style, int helpContext) override;
    int ShowOptionalWarning(std::uint32_t bit, const char* text) override;
    void ShowOptionalQuestion(int* answer, std::uint32_t bit, const char* text) override;
    std::string MidiInErrorText(std::uint32_t code) override;
    std::string MidiOutErrorText(std::uint32_t code) override;
    std::string RunFileDialog(const FileDialogRequest& request) override;
    // Chord-name widths from the symbol widths measured at start-up
    // (SetChordNameMetrics): the string's width in thousandths of a note
    // width, and 1000 as the cell; false and 0 before they are measured. Safe
    // from any thread once set.
    bool SystemSymbolStringRect(const std::uint8_t* glyphs, int size, RECT* rect) override;
    int SystemFontCellWidth() override;
    // "Reset time signature" (reset set) or "Time signature", titled with
    // `title` when it is not empty; `parent` is a QWidget* or null.
    bool RunTimeSignatureDialog(void* parent, bool reset, const char* title, TIMESIG& value) override;
    // Takes the measured widths (user-interface thread, once the fonts are
    // loaded and before any score is formatted).
    void SetChordNameMetrics(const ChordNameMetrics& metrics);

private:
    CSxwApp& app_;
    std::unique_ptr<const ChordNameMetrics> chordMetrics_;
    std::atomic<const ChordNameMetrics*> chordMetricsInUse_ { nullptr };
};
