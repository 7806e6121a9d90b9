// The notation program's command line: an optional score file, the print
// (/p) and print-to (/pt printer driver port) switches, after which the
// program closes, the play switch (any flag beginning with a lower-case
// "a": open, play, close when playback ends) and the switches the window
// framework knows (/dde, /Embedding, /Automation, /Unregister).
//
// A parameter beginning with '-' is a flag; one beginning with '/' is a flag
// only when it holds no other '/' and names no existing file, so absolute
// paths are never taken for switches. Plain values; start-up only.
#pragma once

#include <string>
#include <vector>

class SxwCommandLineInfo {
public:
    enum ShellCommand {
        FileNothing = -1,
        FileNew = 0,
        FileOpen = 1,
        FilePrint = 2,
        FilePrintTo = 3,
        FileDDE = 4,
        AppUnregister = 5,
    };

    // Parses every parameter (the program name left out), then the last-
    // parameter rule: a file with the command "new" becomes "open".
    void Parse(const std::vector<std::string>& params);
    // One parameter: a flag (its text without the '/' or '-') or a plain one.
    void ParseParam(const std::string& param, bool isFlag, bool isLast);
    // Whether a parameter is a flag, as Parse decides it.
    static bool IsFlag(const std::string& param);

    bool IsOpenOnly() const { return shellCommand == FileOpen && !play; }
    bool IsPlay() const { return play; }
    bool IsPrint() const { return shellCommand == FilePrint; }
    bool IsPrintTo() const { return shellCommand == FilePrintTo; }
    const std::string& FileName() const { return fileName; }
    bool ShowSplash() const { return showSplash; }

    bool showSplash = true;
    ShellCommand shellCommand = FileNew;
    std::string fileName;
    std::string printerName;
    std::string driverName;
    std::string portName;
    bool play = false;
    bool runEmbedded = false;
    bool runAutomated = false;
};

// Replaces the file name by its full form: an existing file by its absolute
// path, a name with wildcards by its first match; a name that names nothing
// stays as it is.
void ExpandFileName(SxwCommandLineInfo& info);
