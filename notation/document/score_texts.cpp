// The score's text blocks, lyric font and pooled texts.
#include "notation/score/score.h"
#include "notation/document/score_services.h"
#include "notation/res/notation_strings.h"

// Maps a block kind to its slot in textBlocks_. Only the header and the footer depend on the page:
// page 0 gives slot 3 or 5, any other page 4 or 6. An unknown kind gives -1, which each caller
// must turn into something usable before indexing.
int ScoreMusic::TextBlockIndex(int kind, int page) const
{
    switch (kind) {
    case kTextBlockTitle:
        return 0;
    case kTextBlockCredit:
        return 1;
    case kTextBlockIndex:
        return 2;
    case kTextBlockHeader:
        return page == 0 ? 3 : 4;
    case kTextBlockFooter:
        return page == 0 ? 5 : 6;
    case kTextBlockCopyright:
        return 7;
    default:
        return -1;
    }
}

// An unknown kind falls back to slot 0, the title's. A caller that has to tell an unknown kind
// apart uses TextBlockOrNull, which gives null for it.
TextBlock& ScoreMusic::TextBlockAt(int kind, int page)
{
    const int i = TextBlockIndex(kind, page);
    return textBlocks_[static_cast<std::size_t>(i < 0 ? 0 : i)];
}

const TextBlock& ScoreMusic::TextBlockAt(int kind, int page) const
{
    const int i = TextBlockIndex(kind, page);
    return textBlocks_[static_cast<std::size_t>(i < 0 ? 0 : i)];
}

TextBlock* ScoreMusic::TextBlockOrNull(int kind, int page)
{
    const int i = TextBlockIndex(kind, page);
    return i < 0 ? nullptr : &textBlocks_[static_cast<std::size_t>(i)];
}

std::string ScoreMusic::TextBlockText(int kind, int page) const
{
    // Only the low 16 bits of the stored id serve as the pool handle. A null from the pool becomes
    // an empty string, so callers need no null check.
    const char* text
        = texts_.Pool().StringAt(static_cast<int>(TextBlockAt(kind, page).ref.stringId & 0xFFFFu));
    return text ? std::string(text) : std::string();
}

bool ScoreMusic::TextBlockFont(LOGFONT& out, int kind, int page) const
{
    // The result tells where the font came from, not whether out is filled: on false it holds the
    // default font for this kind.
    if (texts_.FontLookup(static_cast<int>(TextBlockAt(kind, page).ref.fontId & 0xFFFFu), out))
        return true;
    out = CurrentScoreServices().DefaultTextLogFont(kind);
    return false;
}

bool ScoreMusic::TextBlockInUse(int kind, int page) const
{
    return TextBlockAt(kind, page).inUse != 0;
}

void ScoreMusic::SetTextBlock(const char* text, const LOGFONT* font, int kind, int page)
{
    // Stores text and font only. The inUse mark is separate and is set through SetTextBlockInUse.
    TextItemStore(TextBlockAt(kind, page).ref, &texts_, text, font);
}

void ScoreMusic::RemoveTextBlock(int kind, int page)
{
    TextBlock& block = TextBlockAt(kind, page);
    TextItemRelease(block.ref, &texts_);
    block.inUse = 0;
}

void ScoreMusic::ClearTextBlockInUse(int kind, int page)
{
    TextBlockAt(kind, page).inUse = 0;
}

void ScoreMusic::SetTextBlockInUse(int kind, int page)
{
    TextBlockAt(kind, page).inUse = 1;
}

std::string ScoreMusic::CopyrightText(int which) const
{
    if (which == 1)
        return NotationStrings().Text(17000);
    return TextBlockText(kTextBlockCopyright, 0);
}

int ScoreMusic::CopyTextBlockFrom(const ScoreMusic& source, int kind, int page)
{
    TextBlock& block = TextBlockAt(kind, page);
    // This score's own mark decides, not the source's: a block not in use here is left alone.
    if (block.inUse == 0)
        return 0;
    const TextBlock& from = source.TextBlockAt(kind, page);
    const std::string text = source.TextBlockText(kind, page);
    LOGFONT font;
    // Font ids count in the table of the score that owns them, so the font is looked up in the
    // source and stored here by value. Without one, null is passed on.
    const bool hasFont = source.FontTableLookup(static_cast<int>(from.ref.fontId & 0xFFFFu), font);
    TextItemStore(block.ref, &texts_, text.c_str(), hasFont ? &font : nullptr);
    return 1;
}

char* ScoreMusic::PoolText(int handle, char* buffer, std::size_t length) const
{
    return texts_.Pool().CopyString(handle, buffer, length);
}

void ScoreMusic::LyricLogFont(LOGFONT& out, bool bold, bool italic) const
{
    // The height of 10 belongs to the fallback alone; a font found in the table keeps its own
    // height. Weight and italic are overwritten in both cases.
    if (lyricFontId_ == -1 || !texts_.FontLookup(lyricFontId_, out)) {
        out = CurrentScoreServices().DefaultLogFont(true);
        out.lfHeight = 10;
    }
    out.lfWeight = bold ? FW_BOLD : FW_NORMAL;
    out.lfItalic = italic ? 1 : 0;
}

bool ScoreMusic::SetLyricFont(const LOGFONT& font)
{
    if (lyricFontId_ != -1)
        texts_.Fonts().Release(lyricFontId_);
    const int id = texts_.Fonts().Add(0, font);
    // A failed Add gives a negative id, kept as -1, so LyricLogFont then uses the fallback.
    lyricFontId_ = static_cast<std::int16_t>(id < 0 ? -1 : id);
    return true;
}
