// CSxwDoc: the document of one open score (shown in one or more score
// windows): the score with its undo history (ScoreDocument), the path and
// title, the modified flag and the auto-save state.
//
// Opening, saving and new documents go through the score's own creation
// and file writer. Views register as SxwDocView observers and are told of
// every update. User-interface thread only.
#pragma once

#include "notation/document/backup_keeper.h"
#include "notation/document/score_creation.h"
#include "notation/document/score_document.h"

#include <cstdint>
#include <string>
#include <vector>

class SxwDocView {
public:
    virtual ~SxwDocView() = default;
    // An update of the document's views (sender: the view that caused it, or null).
    virtual void OnDocumentUpdate(SxwDocView* sender, int hint, void* object) = 0;
    // The path or title changed.
    virtual void OnDocumentRenamed() { }
    // The document is about to replace or delete its score: a playback of it
    // ends now (the music stops), so nothing holds the score any more.
    virtual void EndPlaybackNow() { }
};

class CSxwDoc {
public:
    CSxwDoc();
    CSxwDoc(const CSxwDoc&) = delete;
    CSxwDoc& operator=(const CSxwDoc&) = delete;
    ~CSxwDoc();

    Score* GetScore() const { return document_.GetScore(); }
    ScoreDocument& Document() { return document_; }
    UndoStore& Undo() { return document_.Undo(); }

    const std::string& PathName() const { return path_; }
    void SetPathName(const std::string& path);
    // The window title: the file name, or "UntitledN".
    const std::string& Title() const { return title_; }
    void SetTitle(const std::string& title);
    // The file name without folder and extension (the title when no path).
    std::string FileTitle() const;
    // The file an imported score was read from (a MIDI file); never saved to.
    const std::string& SourceFile() const { return sourceFile_; }
    void SetSourceFile(const std::string& file) { sourceFile_ = file; }

    bool IsModified() const { return modified_; }
    // A true flag also arms the auto-save.
    void SetModifiedFlag(bool modified = true);
    // The user has answered the save question of the close under way.
    bool CloseAnswered() const { return closeAnswered_; }
    void SetCloseAnswered(bool answered) { closeAnswered_ = answered; }
    int AutoSaveMinutes() const { return static_cast<int>(backup_.Counter()); }

    // Deletes the score and clears the undo store.
    void DeleteContents();

    // While set (a print from the command line, where nobody may see a
    // window), the note that an older file format was opened goes to the
    // standard error stream instead of a dialog that would wait for an
    // answer. Process-wide; off by default.
    static void SetNotesToStandardError(bool on);
    static bool NotesToStandardError();
    // While set (a print from the command line, which edits nothing), no
    // document keeps a backup copy. Process-wide; off by default.
    static void SetBackupsOff(bool off);
    // A new score from the request (the New Score dialog, the clipboard, a
    // copy, an imported score); marked modified when one was made (unless it
    // was built from a template, which it still equals); written to its
    // auto-save file at once when auto-save is on. False without a score.
    bool OnNewDocument(ScoreCreationRequest& request);
    // Reads the score file. False (nothing kept) when it cannot be read, the
    // reading was incomplete or a note-entry error was raised while reading.
    bool OnOpenDocument(const std::string& path);
    // Reads a backup copy a crash left into an untitled document named after
    // its score, marked modified; the backup becomes the document's own
    // (deleted when the document closes). False (the backup kept) when it
    // cannot be read.
    bool OnOpenLeftBackup(LeftBackup&& backup);
    // Writes the score to the path; the modified flag is cleared on success.
    // Asks first when the path is the document's file and another program
    // changed it since it was read or saved, or when it is read-only (Yes
    // replaces it; No and Cancel write nothing).
    bool OnSaveDocument(const std::string& path);
    // Removes the auto-save file.
    void OnCloseDocument();

    // File > Save: asks before replacing a file of an older format, a file
    // another program changed since it was read or saved, or a read-only
    // file (where No saves as); a document without a path is saved as.
    // True when the file was written.
    bool Save();
    // File > Save As: the file dialog, then the save; the auto-save file
    // follows the new name. True when the file was written.
    bool SaveAs();
    // The saving step of both commands on a chosen path (no dialog).
    bool SaveTo(const std::string& path);

    // The auto-save step: 0 stop (file removed, disarmed), 1 start, 2 a
    // minute's tick (writes the auto-save file when armed and due).
    void AutoSaveStep(int step);
    // Writes the auto-save file now; true on success (then disarmed).
    bool AutoSaveNow();

    // Views.
    void AddView(SxwDocView* view);
    void RemoveView(SxwDocView* view);
    const std::vector<SxwDocView*>& Views() const { return views_; }
    void UpdateAllViews(SxwDocView* sender, int hint = 0, void* object = nullptr);
    // Ends every playback of this document's score at once (before the score
    // is edited, exchanged by undo or redo, or deleted).
    void EndPlayback();

    // Whether another program changed the document's file in a way not told
    // yet; told (once for each change) with a message box when so. Run when
    // the program or the document's window becomes active.
    bool TellDiskChange();

private:
    // Reads the score file into the document (messages shown on failure).
    bool ReadScore(const std::string& path, FileStamp& read);
    enum class WriteOutcome { kWritten, kSaveAsInstead, kNotWritten };
    // The write of both saves with its questions (see OnSaveDocument).
    WriteOutcome WriteAsking(const std::string& path);
    bool AutoSaveOn() const;
    void AutoSaveAs();
    void AutoSaveRemove();
    // The base of the backup name: the file's name, or the title of an
    // untitled document (each document's title differs, and a name already
    // taken in the folder gets a number).
    std::string BackupBaseName() const;
    bool ScoreIsPlaying() const;
    // A backup that could not be written, told once a session without a box.
    void ReportBackupFailure(const std::string& name);
    void StampVersion();

    ScoreDocument document_;
    std::string path_;
    std::string title_;
    std::string sourceFile_;
    bool modified_ = false;
    bool closeAnswered_ = false;
    BackupKeeper backup_;
    std::vector<SxwDocView*> views_;
};
