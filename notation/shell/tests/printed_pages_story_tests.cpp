// Printed pages as a musician gets them from the print switch: the same
// pages on every machine, whatever fonts it has besides the program's own.
#include "data/demo/sample_scores.h"
#include "midiimport/testing/track_bytes.h"
#include "notation/score/score.h"
#include "shell_test_support.h"

#include <gtest/gtest.h>

#include <QProcess>
#include <QStandardPaths>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using midiimport::testing::Smf;
using midiimport::testing::TrackBytes;

// A folder of a Debian font package, under SX_TEST_FONT_ROOT when a
// developer's machine has the package unpacked rather than installed.
fs::path PackageFolder(const char* place)
{
    const char* root = std::getenv("SX_TEST_FONT_ROOT");
    return fs::path(std::string(root != nullptr ? root : "") + place);
}

// A fontconfig configuration of its own that lists `folders`. With
// `preferOthers` its rules hand back the URW faces for the names the score's
// texts ask for, as a machine's own rules may.
fs::path WriteFontConfig(const fs::path& file, const std::vector<fs::path>& folders, bool preferOthers)
{
    std::ofstream out(file);
    out << "<?xml version=\"1.0\"?>\n<fontconfig>\n";
    for (const fs::path& f : folders)
        out << "  <dir>" << f.string() << "</dir>\n";
    if (preferOthers) {
        for (const auto& [asked, other] : { std::pair { "Arial", "Nimbus Sans" },
                 std::pair { "Times New Roman", "Nimbus Roman" }, std::pair { "Courier New", "Nimbus Mono PS" },
                 std::pair { "sans-serif", "Nimbus Sans" }, std::pair { "serif", "Nimbus Roman" } }) {
            out << "  <match target=\"pattern\"><test name=\"family\"><string>" << asked
                << "</string></test><edit name=\"family\" mode=\"prepend\" binding=\"strong\"><string>" << other
                << "</string></edit></match>\n";
        }
    }
    out << "  <cachedir>" << (file.parent_path() / (file.stem().string() + "-cache")).string()
        << "</cachedir>\n</fontconfig>\n";
    return file;
}

// The standard output of a tool run on `args`; empty when it failed.
std::string ToolOutput(const char* tool, const QStringList& args)
{
    const QString program = QStandardPaths::findExecutable(QString::fromLatin1(tool));
    if (program.isEmpty())
        return std::string();
    QProcess process;
    process.start(program, args);
    if (!process.waitForFinished(120000) || process.exitCode() != 0)
        return std::string();
    return process.readAllStandardOutput().toStdString();
}

struct PrintedFile {
    std::string words; // every word with its box, page by page
    std::vector<std::string> fonts; // the fonts the pages embed
    std::string problem;
};

// Prints `file` with the print switch under the fontconfig `config` and
// reads the PDF back.
PrintedFile PrintUnder(const fs::path& home, const fs::path& file, const fs::path& config)
{
    PrintedFile printed;
    const fs::path pdf = fs::path(file).replace_extension(".pdf");
    fs::remove(pdf);
    QProcess process;
    QProcessEnvironment env = ProgramEnvironment(home);
    env.insert("HOME", QString::fromStdString(home.string()));
    env.insert("FONTCONFIG_FILE", QString::fromStdString(config.string()));
    process.setProcessEnvironment(env);
    process.start(QString::fromStdString(std::string(SX_BINARY_DIR) + "/bin/scorix32"),
        { "/p", QString::fromStdString(file.string()) });
    if (!process.waitForStarted(30000) || !process.waitForFinished(300000) || process.exitCode() != 0
        || !fs::exists(pdf)) {
        printed.problem = "not printed: " + process.readAllStandardError().toStdString();
        return printed;
    }
    // The words and their boxes; the document's dates left out.
    std::istringstream lines(ToolOutput("pdftotext", { "-bbox", QString::fromStdString(pdf.string()), "-" }));
    for (std::string line; std::getline(lines, line);)
        if (line.find("<meta") == std::string::npos && line.find("<title") == std::string::npos)
            printed.words += line + "\n";
    std::istringstream fonts(ToolOutput("pdffonts", { QString::fromStdString(pdf.string()) }));
    std::string line;
    std::getline(fonts, line);
    std::getline(fonts, line);
    while (std::getline(fonts, line))
        printed.fonts.push_back(line.substr(0, line.find(' ')));
    if (printed.words.empty() || printed.fonts.empty())
        printed.problem = "pdftotext or pdffonts (poppler-utils) read nothing of " + pdf.string();
    return printed;
}

} // namespace

// A choir with words and stave names, and an imported band whose tracks
// are named, print the same pages, line breaks and names under a font
// configuration that holds only the program's text faces and under one
// that adds the URW faces (and DejaVu) and prefers them for "Arial" and
// "Times New Roman": the texts are drawn with the Liberation faces either
// way.
TEST(PrintedPagesStoryTests, TheSamePagesWhateverOtherFontsTheMachineHas)
{
    const fs::path liberation = PackageFolder("/usr/share/fonts/truetype/liberation2");
    const fs::path urw = PackageFolder("/usr/share/fonts/opentype/urw-base35");
    ASSERT_TRUE(fs::is_directory(liberation)) << "Debian's fonts-liberation2 is not installed";
    ASSERT_TRUE(fs::is_directory(urw)) << "Debian's fonts-urw-base35 is not installed";
    const fs::path home = ProgramHome("printed-fonts");

    const fs::path choir = home / "choir.sx";
    const std::unique_ptr<Score> score = BuildSampleScore("Choir");
    ASSERT_NE(score, nullptr);
    ASSERT_TRUE(score->SaveToFile(choir.string()));
    TrackBytes conductor;
    conductor.TimeSig(0, 4, 2).Tempo(0, 500000).End();
    std::vector<TrackBytes> tracks { conductor };
    const char* names[] = { "Alto Saxophone", "Electric Guitar (clean)", "Fretless Bass" };
    for (int t = 0; t < 3; ++t) {
        TrackBytes track;
        track.Text(0, 3, names[t]);
        for (int bar = 0; bar < 24; ++bar)
            for (const int key : { 60, 64, 67, 72 })
                track.Note(0, t, key - 12 * t + bar % 5, 96);
        track.End();
        tracks.push_back(track);
    }
    const fs::path band = home / "band.mid";
    WriteBytes(band, Smf(1, 96, tracks));

    const fs::path own = WriteFontConfig(home / "own-faces.conf", { liberation }, false);
    std::vector<fs::path> more { liberation, urw };
    if (fs::is_directory("/usr/share/fonts/truetype/dejavu"))
        more.push_back("/usr/share/fonts/truetype/dejavu");
    const fs::path others = WriteFontConfig(home / "other-faces.conf", more, true);

    struct Case {
        fs::path file;
        std::vector<const char*> words; // names that must be printed
    };
    // The choir's full names on the first system, short ones later.
    for (const Case& c : { Case { choir, { ">Soprano<", ">Bass<", ">S.<", ">B.<" } },
             Case { band, { ">Alto<", ">Saxophone<", ">Fretless<" } } }) {
        SCOPED_TRACE(c.file.filename().string());
        const PrintedFile a = PrintUnder(home, c.file, own);
        ASSERT_EQ(a.problem, "");
        const PrintedFile b = PrintUnder(home, c.file, others);
        ASSERT_EQ(b.problem, "");
        EXPECT_EQ(a.words, b.words) << "the words and their places differ";
        for (const PrintedFile* p : { &a, &b })
            for (const std::string& font : p->fonts)
                EXPECT_TRUE(font.find("Liberation") != std::string::npos || font.rfind("Scorix", 0) == 0)
                    << font << " drew text";
        for (const char* word : c.words)
            EXPECT_NE(b.words.find(word), std::string::npos) << word;
    }
}
