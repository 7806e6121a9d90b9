/*
 * Gives a page text the style, layout and values of its kind. The constructor sets the font id
 * itself, so applying defaults again later keeps the font and string ids.
 */
#include "notation/model/text_block.h"

TextBlock::TextBlock(int kind)
{
    ref.fontId = (kind == kTextBlockTitle) ? 1u : 0u;
    SetKindDefaults(kind);
}

bool TextBlock::SetKindDefaults(int kind)
{
    struct Defaults {
        std::uint32_t style;
        std::uint16_t layout1;
        std::uint16_t layout2;
        std::int32_t value1;
        std::int32_t value2;
    };
    // Filled completely before anything is copied, so an unknown kind returns with the block
    // untouched.
    Defaults d;
    switch (kind) {
    case kTextBlockTitle:
        d = { 0x201, 9, 0x202, 0, 0 };
        break;
    case kTextBlockCredit:
        d = { 0x202, 10, 0x204, 0, 0 };
        break;
    case kTextBlockIndex:
        d = { 0x200, 8, 0x201, 0, 0 };
        break;
    case kTextBlockHeader:
        d = { 0x200, 0, 0x001, 0, 0 };
        break;
    case kTextBlockFooter:
        d = { 0x200, 9, 0x602, 0, -1 };
        break;
    case kTextBlockCopyright:
        d = { 0x200, 9, 0x602, 0, 0 };
        break;
    default:
        return false;
    }
    ref.style = d.style;
    layout1 = d.layout1;
    layout2 = d.layout2;
    value1 = d.value1;
    value2 = d.value2;
    return true;
}
