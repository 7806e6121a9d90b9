/*
 * Runs the plugin scan on real shared libraries copied from the build tree into a folder for each
 * test, so the fake modules have to be built first. Each test scans into its own empty list, then
 * reads back the count, order, command ids and lookups.
 */
#include "notation/shell/import_modules.h"
#include "shell_test_support.h"

#include <gtest/gtest.h>

#include <fstream>

namespace {
const std::filesystem::path kBuilt = std::filesystem::path(SX_BINARY_DIR) / "tests" / "shell_plugins";

TEST(ImportModulesTests, ScanFindsModulesByTheirExport)
{
    // given: a MIDI importer, another module, a file that is no library and a library without the export
    const auto folder = FreshFolder("plugins");
    // Copied first but named to sort second, so a list kept in copying order would fail the checks
    // below.
    std::filesystem::copy_file(kBuilt / "shell_fake_import_midi.so", folder / "b_midi.so");
    std::filesystem::copy_file(kBuilt / "shell_fake_import_plain.so", folder / "a_plain.so");
    std::ofstream(folder / "broken.so") << "not a library";
    std::ofstream(folder / "notes.txt") << "ignored";

    // do
    ImportModuleList list;
    const std::size_t found = PluginScan(list, folder);

    // check: file-name order, command ids from 33043, menu texts, the MIDI importer
    ASSERT_EQ(found, 2u);
    EXPECT_EQ(list.At(0).menuText, "Import Plain text...");
    EXPECT_EQ(list.At(0).commandId, 33043u);
    EXPECT_FALSE(list.At(0).midiImporter);
    EXPECT_EQ(list.At(1).menuText, "Import MIDI...");
    EXPECT_EQ(list.ByCommand(33044), &list.At(1));
    EXPECT_EQ(list.ByCommand(33045), nullptr);
    EXPECT_EQ(list.MidiImporterPath(), (folder / "b_midi.so").string());
}

TEST(ImportModulesTests, OnlyTheFirstSixModulesGetCommands)
{
    const auto folder = FreshFolder("plugins-many");
    for (char c = 'a'; c <= 'h'; ++c)
        std::filesystem::copy_file(
            kBuilt / "shell_fake_import_plain.so", folder / (std::string(1, c) + ".so"));
    ImportModuleList list;
    EXPECT_EQ(PluginScan(list, folder), 8u);
    // Ids run on from 33043, so index 5 gets 33043 + 5 = 33048, the last one given out.
    EXPECT_EQ(list.At(5).commandId, 33048u);
    EXPECT_EQ(list.At(6).commandId, 0u) << "modules beyond six are listed without a command";
    // Entries 6 and 7 both carry id 0, so a lookup that only compared ids would return one of
    // them.
    EXPECT_EQ(list.ByCommand(0), nullptr);
    EXPECT_TRUE(list.MidiImporterPath().empty());
    EXPECT_EQ(PluginScan(list, folder / "missing"), 0u) << "a missing folder finds nothing";
}
} // namespace
