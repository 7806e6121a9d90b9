// OPCODE: the program's one exception class. It carries exactly what an
// EditResult carries (flag word, message id, message text) and has no base
// class. Thrown only by the duration and dot operations of note entry and
// caught by reference by the commands that run them, which make the carried
// result their own.
#pragma once

#include "notation/model/edit_result.h"

class OPCODE {
public:
    explicit OPCODE(const EditResult& result)
        : result_(result)
    {
    }
    const EditResult& Result() const { return result_; }
    operator EditResult() const { return result_; }

private:
    EditResult result_;
};
