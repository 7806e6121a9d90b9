// Running dialog code on the user-interface thread.
//
// The host calls the module from its import worker thread, but widgets live
// on the thread of the application object. RunOnGuiThread runs `fn` there:
// directly when called on that thread, else through a blocking queued call
// (the worker waits; the user-interface thread never waits on the worker).
// Returns false, without running `fn`, when no QApplication exists.
#pragma once

#include <functional>

namespace midiimport {

bool RunOnGuiThread(const std::function<void()>& fn);

} // namespace midiimport
