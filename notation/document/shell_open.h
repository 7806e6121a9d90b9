// Opening a document or an address with the desktop's default handler.
#pragma once

#include <string>

// Opens the path (a file or folder, an http/https/ftp address or a mailto:
// address) with the desktop opener, started with an argument vector, never
// through a shell. Nothing happens for an empty path (result 0). The result
// follows the old shell convention: above 32 when the opener was started, 2
// when the file does not exist, 31 when no opener could be started.
// Thread-safe.
int OpenWithShell(const std::string& path);
