// The shared library exports the classes and plain functions the notation
// program uses, under their plain names, and nothing of its internals.
#include <gtest/gtest.h>

#include <dlfcn.h>

#include <string>

namespace {

class ExportsTests : public ::testing::Test {
protected:
    void SetUp() override
    {
        const std::string path = std::string(SX_BINARY_DIR) + "/lib/libsxw32f.so";
        handle_ = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
        ASSERT_NE(handle_, nullptr) << dlerror();
    }
    void TearDown() override
    {
        if (handle_ != nullptr)
            dlclose(handle_);
    }
    void* handle_ = nullptr;
};

TEST_F(ExportsTests, PlainFunctionsAndClassesAreExported)
{
    // the plain functions, by their C names
    for (const char* name : { "SxwfSystemFontLoad", "SxwfSystemFontUnload", "SxwfAddEmbeddedFont",
             "SxwfRemoveEmbeddedFont", "SxwFontIdDefault", "SxwFontIsInternal", "SxwFontIsScalable",
             "SxwFontCellWidth", "SxwFontLayoutCellWidth", "SxwFontLayoutCellHeight",
             "LogFontDefaultTempoFont", "SxwfDebuggingSet" })
        EXPECT_NE(dlsym(handle_, name), nullptr) << name;
    // the classes: virtual tables, constructors and static members
    for (const char* name : { "_ZTV6MSFONT", "_ZTV9MSFONTSTD", "_ZTV12MSFONTSYSTEM", "_ZN12MSFONTSYSTEMC1Ev",
             "_ZN12MSFONTSYSTEMC1ERK13MUSICFONTSPEC", "_ZN9MSFONTSTDC1ERK19MUSICFONTFAMILYSPEC",
             "_ZN6MSFONT18mfAccidentalSymbolEii", "_ZNK6MSFONT18mfSymbolStringRectEPKcj" })
        EXPECT_NE(dlsym(handle_, name), nullptr) << name;
    // internals stay hidden
    for (const char* name : { "_ZN15BitmapMusicFont11LoadBitmapsEv", "_Z16SystemBitmapFontv" })
        EXPECT_EQ(dlsym(handle_, name), nullptr) << name;
    // and a call goes through
    auto idDefault = reinterpret_cast<int (*)(int)>(dlsym(handle_, "SxwFontIdDefault"));
    ASSERT_NE(idDefault, nullptr);
    EXPECT_EQ(idDefault(5), 1);
    EXPECT_EQ(idDefault(0), 0);
}

} // namespace
