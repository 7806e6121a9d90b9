// Options > MIDI devices...: which output device plays (the built-in
// synthesizer, the default, or a port of the ALSA sequencer) and which input
// device step entry listens to. The choice is kept in the profile by device
// name ("MIDI devices": "Output", "Input") and applied at start-up; a device
// that has gone falls back to the built-in synthesizer and the first input.
// Play-in records from every input. User-interface thread only.
#pragma once

#include "platform/ui/command_table.h"

#include <QDialog>

class CMainFrame;
class QListWidget;

class MidiDevicesDialog final : public QDialog {
public:
    explicit MidiDevicesDialog(QWidget* parent = nullptr);
    // The rows chosen (output device id, input device id; -1 for none).
    int OutputChoice() const;
    int InputChoice() const;

private:
    QListWidget* outputs_ = nullptr;
    QListWidget* inputs_ = nullptr;
};

// The chosen input device (0 until a choice is made).
int ChosenMidiInputDevice();
// Reads the profile's choice and makes it the devices' default.
void ApplyMidiDeviceChoice();
// Stores the choice in the profile and makes it the default.
void StoreMidiDeviceChoice(int output, int input);
// Binds Options > MIDI devices... for the frame: the dialog, then the
// frame's connection opened again on the chosen devices.
void BindMidiDevicesCommand(CommandTable& table, CMainFrame& frame);
