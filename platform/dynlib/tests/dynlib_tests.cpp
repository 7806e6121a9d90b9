/*
 * Checks the library wrapper and the plain functions against a small sample library whose path
 * comes from the macro SX_DYNLIB_SAMPLE, covering lookup, failure texts and the transfer of
 * ownership.
 */
#include "platform/dynlib/dynlib.h"

#include <gtest/gtest.h>

#include <utility>

TEST(DynlibTests, LoadsALibraryAndFindsAFunctionByName)
{
    DynamicLibrary lib(SX_DYNLIB_SAMPLE);
    ASSERT_TRUE(lib.IsLoaded()) << lib.Error();

    auto add = lib.Function<int (*)(int, int)>("sxSampleAdd");

    ASSERT_NE(add, nullptr);
    EXPECT_EQ(add(2, 40), 42);
    // A successful lookup must also leave the error text empty.
    EXPECT_EQ(lib.Error(), "");
}

TEST(DynlibTests, MissingLibraryOrNameFailsWithTheLoadersText)
{
    DynamicLibrary missing("/nonexistent/libnothing.so");
    EXPECT_FALSE(missing.IsLoaded());
    // Checked before the Symbol call below, which replaces the loader's text with "no library
    // loaded".
    EXPECT_NE(missing.Error().find("libnothing.so"), std::string::npos) << missing.Error();
    EXPECT_EQ(missing.Symbol("sxSampleAdd"), nullptr);

    DynamicLibrary lib(SX_DYNLIB_SAMPLE);
    ASSERT_TRUE(lib.IsLoaded());
    EXPECT_EQ(lib.Symbol("sxNoSuchFunction"), nullptr);
    EXPECT_NE(lib.Error().find("sxNoSuchFunction"), std::string::npos) << lib.Error();
    // Hidden (not exported) symbols are not found either.
    EXPECT_EQ(lib.Symbol("_ZN12_GLOBAL__N_17g_countE"), nullptr);
}

TEST(DynlibTests, PlainFunctionsReportFailuresPerThread)
{
    EXPECT_EQ(LoadSharedLibrary(""), nullptr);
    EXPECT_FALSE(LastLibraryError().empty());
    // The null handle is rejected before dlsym is reached, so the name does not matter here.
    EXPECT_EQ(FindLibrarySymbol(nullptr, "x"), nullptr);
    EXPECT_FALSE(UnloadSharedLibrary(nullptr));

    void* h = LoadSharedLibrary(SX_DYNLIB_SAMPLE);
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(LastLibraryError(), "");
    EXPECT_NE(FindLibrarySymbol(h, "sxSampleAdd"), nullptr);
    // A raw handle has no owner to close it, so the test must unload it itself.
    EXPECT_TRUE(UnloadSharedLibrary(h));
}

TEST(DynlibTests, MovedLibraryStaysLoadedUntilItsLastOwnerGoes)
{
    DynamicLibrary a(SX_DYNLIB_SAMPLE);
    ASSERT_TRUE(a.IsLoaded());
    // Symbol also finds data: this pointer leads into the library's own memory and must not be
    // read after the unload below.
    auto* loads = static_cast<int*>(a.Symbol("sxSampleLoads"));
    ASSERT_NE(loads, nullptr);
    EXPECT_EQ(*loads, 1);

    DynamicLibrary b(std::move(a));
    // The move leaves a null handle behind, so the end of a's lifetime does not close the library
    // a second time.
    EXPECT_FALSE(a.IsLoaded());
    ASSERT_TRUE(b.IsLoaded());
    EXPECT_EQ(b.Function<int (*)(int, int)>("sxSampleAdd")(1, 1), 2);
    b.Unload();
    EXPECT_FALSE(b.IsLoaded());
    EXPECT_EQ(b.Symbol("sxSampleAdd"), nullptr);
}
