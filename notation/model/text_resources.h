// TextResources: what text references need of a score's text store: its
// string pool and its font table. The score document implements it; tests use
// a small fake. Fonts are the platform's LOGFONT records (declared by the
// platform's drawing layer).
#pragma once

struct LOGFONT;
class StringPool;

class TextResources {
public:
    virtual ~TextResources() = default;
    // The string pool of the texts; null when there is none.
    virtual StringPool* Strings() = 0;
    // Stores a font (an equal font shares its entry) with an id of at least
    // minimumId; the id, or -1 when it cannot be stored.
    virtual int FontAdd(int minimumId, const LOGFONT& font) = 0;
    // One holder fewer; true when the entry was removed.
    virtual bool FontRelease(int id) = 0;
    // Copies the font of the id; false when there is none.
    virtual bool FontLookup(int id, LOGFONT& out) const = 0;
};
