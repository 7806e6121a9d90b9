// Shared fixtures of the score document's tests: a private folder per test
// and recording application services (message boxes, file dialogs, folders).
#pragma once

#include "notation/model/app_services.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

// Installs itself as the application services when built and puts the previous ones back when
// destroyed. Instances must therefore end in the reverse order of their creation, as members and
// locals do.
class RecordingDocumentServices : public AppServices {
public:
    RecordingDocumentServices() { previous_ = InstallAppServices(this); }
    ~RecordingDocumentServices() override { InstallAppServices(previous_); }

    // Only slot 5 has a folder; every other slot gives an empty path.
    std::string FolderPath(int slot) override { return slot == 5 ? dataFolder : std::string(); }
    // Answers OK at once, so a test never waits for a user.
    int MessageBox(const std::string& text, unsigned, int) override
    {
        boxes.push_back(text);
        return kIdOk;
    }
    // Returns the answer prepared by the test, which is empty unless it was set.
    std::string RunFileDialog(const FileDialogRequest& request) override
    {
        dialogs.push_back(request);
        return dialogAnswer;
    }

    // The number of message boxes whose text contains the fragment.
    int Boxes(std::string_view fragment) const
    {
        int n = 0;
        // Counts boxes, not occurrences: a box that holds the fragment twice adds 1.
        for (const std::string& box : boxes)
            n += box.find(fragment) != std::string::npos ? 1 : 0;
        return n;
    }

    std::string dataFolder;
    std::string dialogAnswer;
    std::vector<std::string> boxes;
    std::vector<FileDialogRequest> dialogs;

private:
    AppServices* previous_ = nullptr;
};

// A folder of its own for the running test, removed afterwards.
class TestFolder {
public:
    TestFolder()
    {
        const char* home = std::getenv("SX_TEST_HOME");
        // GoogleTest gives null here when no test is running, so a TestFolder must be created
        // during a test, not as a global.
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        path_ = std::filesystem::path(home ? home : "/tmp")
            / ("document-" + std::string(info->test_suite_name()) + "-" + info->name());
        // The name depends only on the suite and the test, so a run that was cut short may have
        // left files here. A second TestFolder in the same test would empty the first one's
        // folder.
        std::filesystem::remove_all(path_);
        std::filesystem::create_directories(path_);
    }
    ~TestFolder() { std::filesystem::remove_all(path_); }
    const std::filesystem::path& Path() const { return path_; }
    std::string File(const std::string& name) const { return (path_ / name).string(); }
    std::string Write(const std::string& name, const std::string& text) const
    {
        // The temporary stream closes at the end of this statement, so the text is written before
        // the path is returned. Binary mode keeps the line ends as given.
        std::ofstream(path_ / name, std::ios::binary) << text;
        return File(name);
    }
    static std::string Read(const std::string& path)
    {
        std::ifstream in(path, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    // Names of the files in the folder.
    std::vector<std::string> Names() const
    {
        std::vector<std::string> names;
        // The order of the entries is unspecified, so a test that compares several names has to
        // sort them. Subfolders are listed by name but not entered.
        for (const auto& entry : std::filesystem::directory_iterator(path_))
            names.push_back(entry.path().filename().string());
        return names;
    }

private:
    std::filesystem::path path_;
};
