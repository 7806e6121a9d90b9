// Where the by-name codec libraries are looked for.
#pragma once

#include <string>

namespace vantrim {

// The path to load the codec library `fileName` ("libmpglib.so",
// "liblame_enc.so") from: the folder set with SetCodecLibraryFolder when
// there is one, else the program's library folder (lib/ beside bin/) when the
// file is there, else the bare name for the loader's own search.
std::string CodecLibraryPath(const std::string& fileName);

// Makes CodecLibraryPath look only in `folder` (tests point it at a folder
// without the libraries); an empty folder restores the normal search. Call
// before loading.
void SetCodecLibraryFolder(const std::string& folder);

} // namespace vantrim
