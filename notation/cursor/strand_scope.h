// StrandScope: which strands an operation on a range visits (all, the
// current strand only, or the strands whose parts lie on the current stave),
// and StrandScopeGuard, a scope bound to the range it came from so that the
// range's scope bits and current strand can be restored. Plain values; not
// thread-safe (they point into a score).
#pragma once

class BLOC;
class STATE;
class Score;

class StrandScope {
public:
    // The scope of the range's start cursor and flag word (0x2000: current
    // strand only, which also counts as current stave; 0x4000: current stave).
    explicit StrandScope(const BLOC& range);
    // The scope of a cursor and move flags.
    StrandScope(const STATE& cursor, int moveFlags);

    // Whether an operation visits strand i.
    bool Includes(int strand) const;
    bool IncludesStave(int stave) const;
    // Gives the range these scope bits and selects the saved strand.
    void ApplyTo(BLOC& range) const;
    void SelectIn(BLOC& range) const;

    Score* score = nullptr;
    bool currentStrandOnly = false;
    bool currentStave = false;
    int strand = 0;
    int stave = -1;
};

class StrandScopeGuard {
public:
    // The scope of the range, bound to it (a null range binds nothing).
    explicit StrandScopeGuard(BLOC* range);
    bool Includes(int strand) const { return scope_.Includes(strand); }
    // Selects the saved strand in the bound range again.
    void RestoreStrand();
    // Restores the bound range's scope bits and strand.
    void Release();
    const StrandScope& Scope() const { return scope_; }

private:
    StrandScope scope_;
    BLOC* range_ = nullptr;
};
