// The buttons and the Edit, Options and Help menus.
#include "mpegedit/app/vantrim_editor.h"

#include <algorithm>

namespace vantrim {

// Ids missing from the list fall to the default and are refused without a valid file, so a new
// command that must work with no file has to be added here. Set-begin depends on the recorder:
// during a recording it drops a cue, and no file is open then.
bool VantrimEditor::NeedsFile(int id) const
{
    switch (id) {
    case kCmdPlay:
    case kCmdStop:
    case kCmdRecord:
    case kCmdOpen:
    case kCmdQuit:
    case kCmdRecent:
    case kCmdConfigure:
    case kCmdManual:
        return false;
    case kCmdSetBegin:
        return !recorder_.IsRecording();
    default:
        return true;
    }
}

// True means the id was recognised and dispatched, not that it succeeded: a play command that only
// beeped, or a close the user declined, still returns true. False means no valid file where one is
// needed, or an unknown id.
bool VantrimEditor::Command(int id)
{
    if (NeedsFile(id) && !HasValidFile())
        return false;
    auto& edits = document_.Edits();
    const int64_t frame = document_.Header().frameLength;
    // Widened to 64 bits before multiplying. The result is a distance in bytes: a frameskip of 100
    // with 417-byte frames gives 41700, and the short skips move a tenth of it, 4170.
    const int64_t skip = int64_t { settings_.frameskip } * frame;
    switch (id) {
    case kCmdPlay:
        CommandPlay();
        break;
    case kCmdStop:
        CommandStop();
        break;
    case kCmdRecord:
        CommandRecord();
        break;
    case kCmdSetBegin:
        CommandSetBegin();
        break;
    case kCmdSetEnd:
        edits.HistoryPush();
        // A negative position means no frame was found, and the selection end then stays where it
        // was.
        if (const int32_t found = document_.FrameSyncFind(CurrentPos()); found >= 0)
            edits.SelectionSetEnd(found);
        break;
    case kCmdSkipBackLong:
        SeekTo(CurrentPos() - skip - 2);
        break;
    case kCmdSkipBack:
        SeekTo(CurrentPos() - skip / 10 - 2);
        break;
    case kCmdSkipForward:
        // A forward skip that would reach the end of the audio is dropped, not shortened: with the
        // end at 100000, position 98000 and skip 41700, the short step would come to 102170, so
        // nothing moves.
        if (document_.Position() + skip / 10 < document_.AudioEnd())
            SeekTo(CurrentPos() + skip / 10 - 2);
        break;
    case kCmdSkipForwardLong:
        if (document_.Position() + skip < document_.AudioEnd())
            SeekTo(CurrentPos() + skip - 2);
        break;
    case kCmdRegionPrevious:
        CommandRegionStep(-1);
        break;
    case kCmdRegionNext:
        CommandRegionStep(1);
        break;
    case kCmdToSelectionStart:
        // A selection start of zero or below counts as unset, and the active region's start is
        // used instead. With neither, the position stays.
        if (edits.Selection().start > 0)
            SeekTo(edits.Selection().start);
        else if (edits.Active() >= 0)
            SeekTo(edits.Region(edits.Active()).start);
        break;
    case kCmdToSelectionEnd:
        if (edits.Selection().end > 0)
            SeekTo(edits.Selection().end);
        else if (edits.Active() >= 0)
            SeekTo(edits.Region(edits.Active()).end);
        break;
    case kCmdZoomIn:
        // Doubling and halving keep a level that starts as a power of two within 1, 2, 4 and 8.
        if (settings_.zoomlevel < 8)
            settings_.zoomlevel = static_cast<uint8_t>(settings_.zoomlevel * 2);
        break;
    case kCmdZoomOut:
        if (settings_.zoomlevel > 1)
            settings_.zoomlevel = static_cast<uint8_t>(settings_.zoomlevel / 2);
        break;
    case kCmdPlayAround:
        CommandPreview(mpegedit::AudioDocument::kPlayAroundSelection);
        break;
    case kCmdPlayEnds:
        CommandPreview(mpegedit::AudioDocument::kPlaySelectionEnds);
        break;
    case kCmdRewind:
        SeekTo(document_.FirstFrame());
        break;
    case kCmdCut:
        CommandCut();
        break;
    case kCmdGain:
        CommandGain();
        break;
    case kCmdEdit:
        if (!edits.RegionEdit())
            host_.ShowMessage("No cut to edit.", "Vantrim", MessageStyle::Warning);
        else
            host_.RebuildRegionMenu();
        break;
    case kCmdOpen:
        CommandOpen();
        break;
    case kCmdClose:
        // Declining leaves the file open and playback running. After consent, playback is stopped
        // before the document it reads is closed.
        if (!ConfirmDiscardEdits())
            break;
        player_.PlayStop();
        document_.FileClose();
        host_.RebuildRegionMenu();
        Redraw(kRedrawEmpty);
        break;
    case kCmdSaveNew:
        CommandSave(false);
        break;
    case kCmdSaveSelection:
        CommandSave(true);
        break;
    case kCmdSaveSplit:
        CommandSaveSplit();
        break;
    case kCmdSaveProject:
        CommandSaveProject(document_.ProjectName().empty());
        break;
    case kCmdSaveProjectAs:
        CommandSaveProject(true);
        break;
    case kCmdQuit:
        host_.CloseWindow();
        // Returns at once, so the common redraw below is not run after the window was asked to
        // close.
        return true;
    case kCmdRecent:
        CommandRecent();
        break;
    case kCmdUndoSelection:
        if (!edits.HistoryPop())
            host_.Beep();
        break;
    case kCmdRemoveRegion:
        if (!edits.RegionDelete())
            host_.ShowMessage("Not possible.", "Vantrim", MessageStyle::Warning);
        else
            host_.RebuildRegionMenu();
        break;
    case kCmdRemoveSelection:
        edits.SelectionClear();
        break;
    case kCmdSelectAll:
        edits.SelectionSet(document_.FirstFrame(), document_.AudioEnd());
        break;
    case kCmdAutoselect:
        settings_.autoselect = settings_.autoselect != 0 ? 0 : 1;
        break;
    case kCmdTag:
        host_.RunTagDialog();
        break;
    case kCmdConfigure:
        host_.RunSettingsDialog();
        break;
    case kCmdBigTimer:
        settings_.big_timer = settings_.big_timer != 0 ? 0 : 1;
        break;
    case kCmdMilliseconds:
        settings_.show_milisec = settings_.show_milisec != 0 ? 0 : 1;
        break;
    case kCmdManual:
        host_.RunManual();
        break;
    default:
        // Region menu entries take consecutive ids, so the offset from kCmdRegionEntry is the
        // region's index: kCmdRegionEntry + 2 selects region 2, provided at least three exist. The
        // upper bound follows the current count, so an id from a longer, older menu is rejected.
        if (id >= kCmdRegionEntry && id < kCmdRegionEntry + edits.Count()) {
            edits.SetActive(id - kCmdRegionEntry);
            SeekTo(edits.Region(id - kCmdRegionEntry).start);
            break;
        }
        return false;
    }
    if (document_.IsOpen())
        Redraw(kRedrawAll);
    return true;
}

// The button has two roles. With an open file it arms kPlayTimer, and playback is left to the
// timer; with the recorder running it starts writing to a file. Anything else, including a press
// during playback or at the end of the audio, beeps.
void VantrimEditor::CommandPlay()
{
    if (document_.IsOpen() && !recorder_.IsRecording() && !player_.IsPlaying()
        && document_.Position() < document_.AudioEnd()) {
        player_.PlayStop();
        SetTimer(this, kPlayTimer, 100);
    } else if (recorder_.IsRecording()) {
        // Only the first press opens the recording file. Later presses must not reset the document
        // or reopen the file, so they just redraw.
        if (!recorder_.IsWriting()) {
            document_.DocumentReset(2);
            recorder_.RecordFileOpen();
        }
        Redraw(kRedrawRecording);
    } else {
        host_.Beep();
    }
}

// Killing the timer also cancels a start that CommandPlay or CommandPreview armed but that has not
// fired yet. A recorder that is writing hands its file over to EndRecording; one that is not
// writing has no file to open and is just stopped.
void VantrimEditor::CommandStop()
{
    document_.SetPlaying(false);
    KillTimer(this, kPlayTimer);
    player_.PlayStop();
    if (!recorder_.IsRecording())
        return;
    if (recorder_.IsWriting()) {
        EndRecording();
    } else {
        recorder_.RecordStop();
        Redraw(kRedrawEmpty);
    }
}

void VantrimEditor::EndRecording()
{
    // The cues and the name are copied before the recorder stops, so the steps below do not depend
    // on what it keeps afterwards.
    const std::vector<int32_t> cues = recorder_.Cues();
    const std::string name = recorder_.FileName();
    recorder_.RecordStop();
    document_.DocumentReset(1);
    if (!document_.AudioFileOpen(name)) {
        host_.ShowMessage(name, "File open failed!", MessageStyle::Warning);
        document_.SetFileName("");
        host_.RebuildRegionMenu();
        Redraw(kRedrawEmpty);
        return;
    }
    MarkEditsSaved(); // none yet: the recorded cues are new edits
    auto& edits = document_.Edits();
    // Each cue is moved to a frame position and stored as a cut whose start and end are equal, so
    // it marks a place without covering any audio. Cues with no frame to match are left out.
    for (int32_t cue : cues) {
        const int32_t at = document_.FrameSyncFind(cue);
        if (at < 0)
            continue;
        edits.RegionAppendStored(mpegedit::EditRegion { mpegedit::kRegionCut, at, at, 0, 0 });
    }
    edits.SetActive(0);
    host_.RebuildRegionMenu();
}

void VantrimEditor::CommandRecord()
{
    if (player_.IsPlaying() || recorder_.IsRecording())
        return;
    // The question comes first, and the open file is closed only once the recorder has started. A
    // refusal or a failed start therefore leaves the file and its edits alone.
    if (!ConfirmDiscardEdits() || !recorder_.RecordStart(Handle()))
        return;
    document_.FileClose();
    host_.RebuildRegionMenu();
    Redraw(kRedrawEmpty);
    Redraw(kRedrawRecording);
}

void VantrimEditor::CommandSetBegin()
{
    if (recorder_.IsRecording()) {
        // Before writing begins there is no file for a cue to refer to, so the press does nothing.
        if (recorder_.IsWriting()) {
            recorder_.AddCue();
            Redraw(kRedrawRecording);
        }
        return;
    }
    auto& edits = document_.Edits();
    edits.HistoryPush();
    if (const int32_t found = document_.FrameSyncFind(CurrentPos()); found >= 0)
        edits.SelectionSetBegin(found);
}

// Steps the active region without wrapping: with three regions and index 2 active, another step
// forward stays at 2 and seeks to its start again. With none active (-1), a step forward picks
// region 0 if there is one. Each call also moves layer2Offset_ by one, between 0 and the frame
// length.
void VantrimEditor::CommandRegionStep(int direction)
{
    auto& edits = document_.Edits();
    const int frame = document_.Header().frameLength;
    if (direction < 0) {
        if (layer2Offset_ > 0)
            --layer2Offset_;
        if (edits.Active() > 0)
            edits.SetActive(edits.Active() - 1);
    } else {
        if (layer2Offset_ < frame)
            ++layer2Offset_;
        if (edits.Active() < edits.Count() - 1)
            edits.SetActive(edits.Active() + 1);
    }
    if (edits.Active() >= 0)
        SeekTo(edits.Region(edits.Active()).start);
}

void VantrimEditor::CommandPreview(int mode)
{
    if (player_.IsPlaying())
        return;
    // The mode is set before the timer is armed, so it is in place when the timer fires.
    document_.SetPlayMode(mode);
    SetTimer(this, kPlayTimer, 100);
}

void VantrimEditor::CommandCut()
{
    auto& edits = document_.Edits();
    if (edits.Selection().start < 0)
        return;
    // The kind is written into the selection first because RegionAdd takes no arguments and works
    // from the selection.
    edits.Selection().kind = mpegedit::kRegionCut;
    if (!edits.RegionAdd())
        host_.ShowMessage("Cutting not possible.", "Vantrim", MessageStyle::Warning);
    host_.RebuildRegionMenu();
}

void VantrimEditor::CommandGain()
{
    auto& edits = document_.Edits();
    mpegedit::EditRegion& selection = edits.Selection();
    if (selection.start < 0 || selection.start >= selection.end)
        return;
    if (document_.Header().layer == 2) {
        host_.ShowMessage("Volume change not possible with Layer II", "Vantrim", MessageStyle::Warning);
        return;
    }
    if (document_.Header().crc != 0
        && !host_.ShowMessage(
            "Modifying error checked frames will produce\nincorrect CRCs which might irritate "
            "some players.\nReally proceed?",
            "Vantrim", MessageStyle::Question))
        return;
    // The dialog works on a copy, as `selection` refers to the live one; cancelling must not
    // change it.
    mpegedit::EditRegion edited = selection;
    // A selection that is not yet a gain region opens the dialog at 0 instead of whatever its gain
    // fields hold.
    if (!edited.IsGain()) {
        edited.gainStart = 0;
        edited.gainEnd = 0;
    }
    if (!host_.RunGainDialog(edited))
        return;
    // Values beyond the range are pulled to its edge, so 40 is stored as 32.
    selection.gainStart = std::clamp(edited.gainStart, -32, 32);
    selection.gainEnd = std::clamp(edited.gainEnd, -32, 32);
    selection.kind = mpegedit::kRegionGain;
    if (!edits.RegionAdd())
        host_.ShowMessage("Not possible.", "Vantrim", MessageStyle::Warning);
    else
        host_.RebuildRegionMenu();
}

} // namespace vantrim
