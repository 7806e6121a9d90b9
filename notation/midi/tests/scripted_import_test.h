// Shared fixture of the import tests: the stand-in import module, loaded
// once per test, whose items and strands a test scripts before importing.
#pragma once

#include "notation/midi/import_module.h"
#include "platform/dynlib/dynlib.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

inline const std::filesystem::path kScriptedImportModule
    = std::filesystem::path(SX_BINARY_DIR) / "tests" / "midihost_plugins" / "midihost_fake_import_plain.so";

inline IMPORTITEM ScriptItem(std::uint16_t type, int p1 = 0, int p2 = 0, int p3 = 0, const char* text = nullptr)
{
    return IMPORTITEM { type, SXI_ACTION_APPEND, static_cast<std::uint8_t>(p1), static_cast<std::uint8_t>(p2),
        static_cast<std::uint8_t>(p3), { 0, 0 }, text };
}

class ScriptedImportTest : public ::testing::Test {
protected:
    using ScriptFn = void (*)(const IMPORTITEM*, int, const IMPORTITEM*, const int*, int);

    void SetUp() override
    {
        library_ = LoadSharedLibrary(kScriptedImportModule.string());
        ASSERT_NE(library_, nullptr);
        script_ = reinterpret_cast<ScriptFn>(FindLibrarySymbol(library_, "fakeScript"));
        ASSERT_NE(script_, nullptr);
    }
    void TearDown() override
    {
        if (script_ != nullptr)
            script_(nullptr, 0, nullptr, nullptr, 0);
        if (library_ != nullptr)
            UnloadSharedLibrary(library_);
    }
    // The start items and the items of each strand the module will give.
    void Script(const std::vector<IMPORTITEM>& start, const std::vector<std::vector<IMPORTITEM>>& strands)
    {
        std::vector<IMPORTITEM> all;
        std::vector<int> counts;
        for (const auto& s : strands) {
            all.insert(all.end(), s.begin(), s.end());
            counts.push_back(static_cast<int>(s.size()));
        }
        script_(start.data(), static_cast<int>(start.size()), all.data(), counts.data(), static_cast<int>(strands.size()));
    }

    void* library_ = nullptr;
    ScriptFn script_ = nullptr;
};
