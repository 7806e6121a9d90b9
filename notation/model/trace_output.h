// The debug trace: optional dumps (lyric-line map, parts table) go here and
// are discarded unless a sink is installed (tests install one to read them).
#pragma once

#include <string>

using TraceSink = void (*)(const std::string& text);

// Installs a sink (null discards); returns the previous one. Process-wide.
TraceSink SetTraceSink(TraceSink sink);
// Hands the text to the installed sink, if any.
void TraceOutput(const std::string& text);
