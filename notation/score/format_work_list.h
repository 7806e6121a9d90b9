// FormatWorkList: the list the formatting passes keep with a score while
// they run. The score only owns it (it is never copied) and deletes it with
// itself; the formatting passes derive their list from this base.
#pragma once

class FormatWorkList {
public:
    virtual ~FormatWorkList() = default;
};
