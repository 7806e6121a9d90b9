/*
 * Gives the font tests their surroundings. A GUI application is registered with GoogleTest during
 * static initialisation and lives from before the first test until after the last. Scoped loading
 * brackets each use of the system font, while the fake module answers resource queries from maps
 * the test fills, with names matched regardless of case.
 */
#include "fontlib/tests/fontlib_test_support.h"

#include <QGuiApplication>
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <memory>

namespace fonttest {

namespace {

// The font engine needs a GUI application (on Qt's offscreen platform in tests).
class GuiApplicationEnvironment : public ::testing::Environment {
public:
    void SetUp() override
    {
        if (QCoreApplication::instance() == nullptr)
            app_ = std::make_unique<QGuiApplication>(argc_, argv_);
    }
    void TearDown() override { app_.reset(); }

private:
    // QGuiApplication keeps references to these arguments, so they are members declared before it
    // and outlive it.
    int argc_ = 1;
    char name_[16] = "fontlib_tests";
    char* argv_[2] = { name_, nullptr };
    std::unique_ptr<QGuiApplication> app_;
};

[[maybe_unused]] ::testing::Environment* const g_environment
    = ::testing::AddGlobalTestEnvironment(new GuiApplicationEnvironment);

std::string Upper(std::string_view s)
{
    std::string out(s);
    std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return std::toupper(c); });
    return out;
}

} // namespace

MUSICFONTFAMILYSPEC TrueTypeSpec(int size, int widthScale)
{
    MUSICFONTFAMILYSPEC spec;
    spec.fontId = 1;
    spec.size = size;
    spec.widthScale = widthScale;
    spec.cueNum = 3;
    spec.cueDen = 4;
    return spec;
}

SystemFontScope::SystemFontScope()
{
    SxwfAddEmbeddedFont();
    SxwfSystemFontLoad();
}

SystemFontScope::~SystemFontScope()
{
    SxwfSystemFontUnload();
}

std::span<const std::uint8_t> FakeModule::FindResource(std::string_view name, std::string_view type) const
{
    const auto it = resources.find(Upper(name) + "/" + Upper(type));
    if (it == resources.end())
        return {};
    // The span points into the map's vector, so changing or removing that entry invalidates it.
    return it->second;
}

bool FakeModule::LoadBitmap(unsigned id, CBitmap& bitmap) const
{
    const auto it = bitmaps.find(id);
    return it != bitmaps.end() && bitmap.CreateBitmap(it->second.first, it->second.second, 1, 1, nullptr);
}

} // namespace fonttest
