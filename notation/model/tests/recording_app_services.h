// A recording fake of the application services for the model's tests.
#pragma once

#include "notation/model/app_services.h"
#include "notation/model/timesig.h"

#include <map>
#include <string>
#include <vector>

// Takes the place of the application services during a test, noting each dialog or box requested
// and returning an answer the test has set. Constructing it installs it and destroying it puts the
// previous services back, so instances must be destroyed in the reverse order of their creation. A
// test sets the answers first, runs the model code, and then reads the recorded lists.
class RecordingAppServices : public AppServices {
public:
    struct Box {
        std::string text;
        unsigned style;
        int helpContext;
    };
    struct Optional {
        std::uint32_t bit;
        std::string text;
    };

    RecordingAppServices() { previous_ = InstallAppServices(this); }
    ~RecordingAppServices() override { InstallAppServices(previous_); }

    // A slot that was not set yields an empty path, and the lookup adds an entry for it to the
    // map.
    std::string FolderPath(int slot) override { return folders[slot]; }
    void Beep() override { ++beeps; }
    int MessageBox(const std::string& text, unsigned style, int helpContext) override
    {
        boxes.push_back(Box { text, style, helpContext });
        return boxAnswer;
    }
    int ShowOptionalWarning(std::uint32_t bit, const char* text) override
    {
        if ((optionalBits & bit) == 0)
            return 0;
        warnings.push_back(Optional { bit, text ? text : "<null>" });
        return 0;
    }
    void ShowOptionalQuestion(int* answer, std::uint32_t bit, const char* text) override
    {
        // A switched-off question is not recorded and leaves the caller's answer untouched, so the
        // caller's initial value stands.
        if ((optionalBits & bit) == 0)
            return;
        questions.push_back(Optional { bit, text ? text : "<null>" });
        *answer = questionAnswer;
    }
    std::string MidiInErrorText(std::uint32_t code) override { return "in error " + std::to_string(code); }
    std::string MidiOutErrorText(std::uint32_t code) override { return "out error " + std::to_string(code); }
    std::string RunFileDialog(const FileDialogRequest& request) override
    {
        dialogs.push_back(request);
        return dialogAnswer;
    }
    bool RunTimeSignatureDialog(void*, bool reset, const char* title, TIMESIG& value) override
    {
        timeSigDialogs.push_back(std::string(reset ? "reset:" : "edit:") + (title ? title : ""));
        // The value is changed, to 6/8, just when the dialog is set to be accepted.
        if (timeSigAnswer)
            TimeSigInit(value, 6, 8);
        return timeSigAnswer;
    }

    std::map<int, std::string> folders;
    int beeps = 0;
    std::vector<Box> boxes;
    std::vector<Optional> warnings;
    std::vector<Optional> questions;
    std::vector<FileDialogRequest> dialogs;
    std::vector<std::string> timeSigDialogs;
    // The lowest eight optional messages are on by default; clear a bit to test a silenced one.
    std::uint32_t optionalBits = 0xFF;
    int boxAnswer = kIdYes;
    int questionAnswer = kIdNo;
    std::string dialogAnswer;
    bool timeSigAnswer = false;

private:
    AppServices* previous_ = nullptr;
};
