// A message target that records what it receives, for the MIDI host tests.
#pragma once

#include "platform/core/message_target.h"

#include <mutex>
#include <vector>

// Holds the three arguments of one HandleMessage call as they came in, without decoding them.
struct RecordedMessage {
    UINT msg;
    WPARAM wp;
    LPARAM lp;
};

class MessageRecorder : public MessageTarget {
public:
    // The destructor's body runs before the members are destroyed, so the detaching happens while
    // mutex_ and messages_ still exist.
    ~MessageRecorder() override { DetachMessages(); }
    LRESULT HandleMessage(UINT msg, WPARAM wp, LPARAM lp) override
    {
        std::lock_guard lock(mutex_);
        messages_.push_back({ msg, wp, lp });
        return reply_;
    }
    std::vector<RecordedMessage> Messages() const
    {
        std::lock_guard lock(mutex_);
        return messages_;
    }
    std::vector<RecordedMessage> Of(UINT msg) const
    {
        std::vector<RecordedMessage> out;
        // Messages() takes the lock and returns a copy, so this loop runs unlocked; locking mutex_
        // here as well would lock a non-recursive mutex twice.
        for (const RecordedMessage& m : Messages())
            if (m.msg == msg)
                out.push_back(m);
        return out;
    }

private:
    mutable std::mutex mutex_;
    std::vector<RecordedMessage> messages_;
    LRESULT reply_ = 0;
};
