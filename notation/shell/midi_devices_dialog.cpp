// Options > MIDI devices...: the device lists and the profile.
#include "notation/shell/midi_devices_dialog.h"

#include "notation/res/command_ids.h"
#include "notation/shell/frame_play_in.h"
#include "notation/shell/main_frame.h"
#include "platform/midi/midi_in_devices.h"
#include "platform/midi/midi_out_devices.h"
#include "platform/profile/profile.h"
#include "platform/ui/control_id.h"
#include "platform/ui/message_box.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QListWidget>
#include <QVBoxLayout>

#include <atomic>

namespace {

constexpr char kMidiDevicesSection[] = "MIDI devices";
// A device id, which is also its row in the dialog's list. It is atomic, so it can be read from
// another thread without a lock.
std::atomic<int> chosenMidiInput { 0 };

// The id of the output or input device of that name, -1 when none has it.
template<typename Devices> int MidiDeviceIdByName(const std::string& name)
{
    if (name.empty())
        return -1;
    // The first match wins: with the same name at ids 1 and 3 the result is 1, so the second such
    // device cannot be restored by name.
    for (int id = 0; id < Devices::Count(); ++id)
        if (Devices::Name(id) == name)
            return id;
    return -1;
}

} // namespace

MidiDevicesDialog::MidiDevicesDialog(QWidget* parent)
    : QDialog(parent)
{
    setWindowTitle("MIDI devices");
    // Both scans come before the lists are filled, so the rows show the devices present now. Rows
    // are added in id order, which lets a row number serve as the device id.
    MidiOutDevices::Rescan();
    MidiInDevices::Rescan();
    outputs_ = new QListWidget(this);
    SetControlId(outputs_, 1001);
    for (int id = 0; id < MidiOutDevices::Count(); ++id)
        outputs_->addItem(QString::fromStdString(MidiOutDevices::Name(id)));
    const int output = MidiOutDevices::Default();
    // An id past the end of the list falls back to the first row; with no devices at all no row is
    // selected and OutputChoice gives -1.
    if (output >= 0 && output < outputs_->count())
        outputs_->setCurrentRow(output);
    else if (outputs_->count() > 0)
        outputs_->setCurrentRow(0);
    inputs_ = new QListWidget(this);
    SetControlId(inputs_, 1002);
    for (int id = 0; id < MidiInDevices::Count(); ++id)
        inputs_->addItem(QString::fromStdString(MidiInDevices::Name(id)));
    const int input = chosenMidiInput.load();
    // If input 2 was chosen and only two inputs remain, row 0 is selected instead.
    if (input >= 0 && input < inputs_->count())
        inputs_->setCurrentRow(input);
    else if (inputs_->count() > 0)
        inputs_->setCurrentRow(0);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel("&Output (notes, chords and playback):", this));
    layout->addWidget(outputs_);
    layout->addWidget(new QLabel("&Input (MIDI keyboard for step entry):", this));
    layout->addWidget(inputs_);
    // The placeholder goes in after the selection above, so it is not taken for a device.
    // Disabling the list is also the mark by which InputChoice knows to return -1.
    if (inputs_->count() == 0) {
        inputs_->addItem("(no MIDI input device)");
        inputs_->setEnabled(false);
    }
    layout->addWidget(buttons);
}

int MidiDevicesDialog::OutputChoice() const
{
    return outputs_->currentRow();
}

int MidiDevicesDialog::InputChoice() const
{
    return inputs_->isEnabled() ? inputs_->currentRow() : -1;
}

int ChosenMidiInputDevice()
{
    return chosenMidiInput.load();
}

void ApplyMidiDeviceChoice()
{
    // Ids can shift when devices come and go, so the stored name is looked up again; a name not
    // found gives -1, which becomes device 0.
    const int output = MidiDeviceIdByName<MidiOutDevices>(GetProfileString(kMidiDevicesSection, "Output"));
    MidiOutDevices::SetDefault(output >= 0 ? output : 0);
    const int input = MidiDeviceIdByName<MidiInDevices>(GetProfileString(kMidiDevicesSection, "Input"));
    chosenMidiInput = input >= 0 ? input : 0;
}

void StoreMidiDeviceChoice(int output, int input)
{
    // A negative id leaves both the device in use and the stored name alone. Pressing OK with no
    // input connected (input -1) therefore keeps the keyboard remembered from before.
    if (output >= 0) {
        MidiOutDevices::SetDefault(output);
        WriteProfileString(kMidiDevicesSection, "Output", MidiOutDevices::Name(output));
    }
    if (input >= 0) {
        chosenMidiInput = input;
        WriteProfileString(kMidiDevicesSection, "Input", MidiInDevices::Name(input));
    }
}

void BindMidiDevicesCommand(CommandTable& table, CMainFrame& frame)
{
    // The handlers hold the frame by reference, so it must outlive their use. The command is
    // disabled during playback and play-in, when reopening the connection would cut into them.
    table.On(
        cmd::MidiDevices,
        [&frame](UINT) {
            MidiDevicesDialog dialog(&frame);
            if (RunModal(dialog) != QDialog::Accepted)
                return;
            // Stored before the reconnection below, so that the new choice is in force when the
            // connection opens.
            StoreMidiDeviceChoice(dialog.OutputChoice(), dialog.InputChoice());
            // The connection opens again on the chosen devices.
            frame.Midi().Connect(false, false);
            // A failed connection is reported, but the choice stays stored.
            const EditResult r = frame.ConnectMidiAsAllowed(true);
            if (!r.IsOk())
                r.Report();
        },
        frame.WithShortcut([&frame](CCmdUI& ui) { ui.Enable(frame.IsPlaying() == 0 && !frame.PlayIn().Active()); }));
}
