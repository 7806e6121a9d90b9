// TextBlock: one of the score's eight page texts (title, credit, index,
// headers, footers, copyright): a TextRef, an in-use flag, two 16-bit layout
// values and two 32-bit values, with the defaults of each kind. Plain value.
#pragma once

#include "notation/model/text_ref.h"

#include <cstdint>

enum TextBlockKind : int {
    kTextBlockTitle = 1,
    kTextBlockCredit = 2,
    kTextBlockIndex = 3,
    kTextBlockHeader = 4,
    kTextBlockFooter = 5,
    kTextBlockCopyright = 8,
};

struct TextBlock {
    TextRef ref;
    std::int32_t inUse = 0;
    std::uint16_t layout1 = 0;
    std::uint16_t layout2 = 0;
    std::int32_t value1 = 0;
    std::int32_t value2 = 0;

    TextBlock() = default;
    // A new reference (font id 1 for the title, else 0), the kind's defaults,
    // not in use.
    explicit TextBlock(int kind);
    bool operator==(const TextBlock&) const = default;

    // Style word, layout values and 32-bit values of the kind; false (nothing
    // changed) for kinds 6, 7 and unknown kinds.
    bool SetKindDefaults(int kind);
};
