/*
 * Checks how import modules are found and driven, using small fake libraries from the build tree.
 * One test fills a folder with library copies and scans it into an ImportFormatList; the others
 * construct CImportModule on a fake directly and step through opening, walking strands and
 * closing. Probe functions exported by the fakes, looked up through the module's library handle,
 * show effects that the module object does not report itself. The fixture holds the scratch folder
 * and the starting directory, so that TearDown can undo what a test changed.
 */
#include "notation/midi/import_formats.h"
#include "notation/midi/import_module.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace {

const std::filesystem::path kBuilt = std::filesystem::path(SX_BINARY_DIR) / "tests" / "midihost_plugins";

// The process id in the name keeps test programs running side by side apart. The folder is removed
// first because an earlier run with the same id may have left files, which would upset the counts.
std::filesystem::path FreshFolder(const std::string& name)
{
    const auto folder = std::filesystem::temp_directory_path()
        / ("sx_midihost_" + std::to_string(::getpid()) + "_" + name);
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    return folder;
}

class ImportModuleTests : public ::testing::Test {
protected:
    // The working directory belongs to the whole process, so it goes back to the one noted at
    // construction before the folder is removed. The error_code overloads keep a failed cleanup
    // from throwing.
    void TearDown() override
    {
        std::error_code ec;
        std::filesystem::current_path(start_, ec);
        std::filesystem::remove_all(folder_, ec);
    }
    std::filesystem::path start_ = std::filesystem::current_path();
    std::filesystem::path folder_;
};

TEST_F(ImportModuleTests, ScanListsEveryModuleAndGivesCommandsToTheFirstSix)
{
    folder_ = FreshFolder("many");
    // Seven plain copies, a to g, and h_midi make the 8 entries expected; the broken library and
    // the text file add none.
    for (char c = 'a'; c <= 'g'; ++c)
        std::filesystem::copy_file(kBuilt / "midihost_fake_import_plain.so", folder_ / (std::string(1, c) + ".so"));
    std::filesystem::copy_file(kBuilt / "midihost_fake_import_midi.so", folder_ / "h_midi.so");
    std::ofstream(folder_ / "broken.so") << "not a library";
    std::ofstream(folder_ / "notes.txt") << "ignored";

    ImportFormatList list;
    ASSERT_EQ(PluginScan(list, folder_), 8u);

    // Command ids run from 33043 for entry 0 to 33048 for entry 5. Entries 6 and 7 hold 0, which
    // means no command, so looking up 0 must not find them.
    EXPECT_EQ(list.At(0).commandId, 33043u);
    EXPECT_EQ(list.At(5).commandId, 33048u);
    EXPECT_EQ(list.At(6).commandId, 0u);
    EXPECT_EQ(list.At(7).commandId, 0u);
    EXPECT_EQ(list.At(0).menuText, "Import Plain...");
    EXPECT_EQ(list.ByCommand(33044), &list.At(1));
    EXPECT_EQ(list.ByCommand(0), nullptr);
    EXPECT_EQ(list.MidiImporterPath(), (folder_ / "h_midi.so").string()) << "listed without a command";
    EXPECT_EQ(PluginScan(list, folder_ / "missing"), 0u);
}

TEST_F(ImportModuleTests, VersionZeroModuleIsListedButNotUsable)
{
    CImportModule usable((kBuilt / "midihost_fake_import_plain.so").string().c_str(), nullptr);
    CImportModule refused((kBuilt / "midihost_fake_import_v0.so").string().c_str(), nullptr);
    CImportModule none(nullptr, nullptr);

    EXPECT_TRUE(usable.IsUsable());
    EXPECT_EQ(usable.FormatName(), "Plain");
    EXPECT_FALSE(refused.IsUsable());
    EXPECT_FALSE(none.IsUsable());
    EXPECT_FALSE(none.Open());
    EXPECT_EQ(none.StrandCount(), 0);
}

TEST_F(ImportModuleTests, WalkOfADocumentAndCloseOnDeletion)
{
    auto module = std::make_unique<CImportModule>((kBuilt / "midihost_fake_import_noguide.so").string().c_str(), nullptr);
    ASSERT_TRUE(module->Open());
    EXPECT_FALSE(module->Open()) << "a document is open already";
    ASSERT_TRUE(module->Initialise());
    EXPECT_EQ(module->Error(), 0u);
    EXPECT_EQ(module->StrandCount(), 2);
    EXPECT_FALSE(module->RecordUncertainty()) << "no strand is current yet";
    EXPECT_TRUE(module->GetStartItems());
    EXPECT_FALSE(module->GetGuideStrand()) << "a missing export fails quietly";

    ASSERT_TRUE(module->GetFirstStrand());
    IMPORTITEM item {};
    ASSERT_TRUE(module->GetFirstItem(&item));
    EXPECT_EQ(item.type, SXI_MIDINOTE);
    // The bar is set by hand so that the recorded pair, strand 0 and bar 3, can be recognised in
    // the two parallel lists. Moving to the next strand starts its count at 0 again.
    module->barCount = 3;
    EXPECT_TRUE(module->RecordUncertainty());
    ASSERT_TRUE(module->GetNextStrand());
    EXPECT_EQ(module->strandIndex, 1);
    EXPECT_EQ(module->barCount, 0);
    EXPECT_FALSE(module->GetNextStrand());
    EXPECT_EQ(module->strandIndex, CImportModule::kNoStrand);
    EXPECT_EQ(module->uncertainStrands, (std::vector<int> { 0 }));
    EXPECT_EQ(module->uncertainBars, (std::vector<int> { 3 }));

    auto openDocuments = reinterpret_cast<int (*)()>(FindLibrarySymbol(module->LibraryHandle(), "fakeOpenDocuments"));
    ASSERT_NE(openDocuments, nullptr);
    EXPECT_EQ(openDocuments(), 1);
    // Keep the library loaded past the module's deletion to read the probe.
    void* keep = LoadSharedLibrary((kBuilt / "midihost_fake_import_noguide.so").string());
    module.reset();
    EXPECT_EQ(openDocuments(), 0) << "the document is closed before the library is unloaded";
    UnloadSharedLibrary(keep);
}

// The folder handed out and the folder reported back are separate fields, so the test can tell the
// value read from the value written. The setter is const, hence the mutable field.
class FolderServices : public ImportHostServices {
public:
    std::string MidiFolder() const override { return folder; }
    void SetMidiFolder(const std::string& f) const override { stored = f; }
    std::string folder;
    mutable std::string stored;
};

TEST_F(ImportModuleTests, MidiModuleOpensInTheMidiFolderAndRemembersIt)
{
    folder_ = FreshFolder("midifiles");
    FolderServices services;
    services.folder = folder_.string();
    ImportHostServices* previous = InstallImportHostServices(&services);
    CImportModule module((kBuilt / "midihost_fake_import_midi.so").string().c_str(), nullptr);

    ASSERT_TRUE(module.Open());

    auto openDirectory = reinterpret_cast<const char* (*)()>(FindLibrarySymbol(module.LibraryHandle(), "fakeOpenDirectory"));
    ASSERT_NE(openDirectory, nullptr);
    // The canonical path is compared because the temporary folder may be reached through a
    // symbolic link, while a process sees its working directory with links resolved.
    EXPECT_EQ(std::filesystem::path(openDirectory()), std::filesystem::canonical(folder_));
    EXPECT_EQ(std::filesystem::path(services.stored), std::filesystem::canonical(folder_));
    InstallImportHostServices(previous);
}

} // namespace
