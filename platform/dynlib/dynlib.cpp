/*
 * Wraps dlopen, dlsym and dlclose so that failures come back as null or false plus a text. The
 * plain functions leave that text in a thread-local string, and DynamicLibrary copies it into its
 * own error_ right after a load or symbol lookup, before another call on the thread can replace
 * it.
 */
#include "platform/dynlib/dynlib.h"

#include <dlfcn.h>

#include <utility>

namespace {
thread_local std::string t_lastError;

std::string TakeDlError(const char* fallback)
{
    // dlerror() clears the pending error as it returns it, so it is read once and kept.
    const char* e = dlerror();
    return e != nullptr ? e : fallback;
}
} // namespace

DynamicLibrary::DynamicLibrary(const std::string& path)
{
    Load(path);
}

DynamicLibrary::~DynamicLibrary()
{
    Unload();
}

// The source's handle becomes null, so its destructor does not close the library now owned here.
DynamicLibrary::DynamicLibrary(DynamicLibrary&& other) noexcept
    : handle_(std::exchange(other.handle_, nullptr))
    , path_(std::move(other.path_))
    , error_(std::move(other.error_))
{
}

DynamicLibrary& DynamicLibrary::operator=(DynamicLibrary&& other) noexcept
{
    if (this != &other) {
        // Releases the library held so far; without the self-assignment test this would close the
        // very handle being moved.
        Unload();
        handle_ = std::exchange(other.handle_, nullptr);
        path_ = std::move(other.path_);
        error_ = std::move(other.error_);
    }
    return *this;
}

bool DynamicLibrary::Load(const std::string& path)
{
    // The old library goes first, so a failed load leaves the object empty rather than on its
    // former library.
    Unload();
    handle_ = LoadSharedLibrary(path);
    error_ = handle_ != nullptr ? std::string() : LastLibraryError();
    path_ = handle_ != nullptr ? path : std::string();
    return handle_ != nullptr;
}

void DynamicLibrary::Unload()
{
    // The result is ignored and error_ stays as it was; the object forgets the handle either way.
    if (handle_ != nullptr)
        UnloadSharedLibrary(handle_);
    handle_ = nullptr;
    path_.clear();
}

void* DynamicLibrary::Symbol(const char* name)
{
    void* p = FindLibrarySymbol(handle_, name);
    error_ = p != nullptr ? std::string() : LastLibraryError();
    return p;
}

void* LoadSharedLibrary(const std::string& path)
{
    if (path.empty()) {
        t_lastError = "no library name given";
        return nullptr;
    }
    // Discards any older loader error, so the text read after a failure belongs to this dlopen.
    dlerror();
    void* h = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    t_lastError = h != nullptr ? std::string() : TakeDlError("cannot load library");
    return h;
}

void* FindLibrarySymbol(void* handle, const char* name)
{
    if (handle == nullptr || name == nullptr || *name == '\0') {
        t_lastError = handle == nullptr ? "no library loaded" : "no function name given";
        return nullptr;
    }
    dlerror();
    // A symbol whose address is null counts as not found, with the fallback text if the loader
    // reports no error.
    void* p = dlsym(handle, name);
    t_lastError = p != nullptr ? std::string() : TakeDlError("symbol not found");
    return p;
}

bool UnloadSharedLibrary(void* handle)
{
    if (handle == nullptr) {
        t_lastError = "no library loaded";
        return false;
    }
    dlerror();
    if (dlclose(handle) != 0) {
        t_lastError = TakeDlError("cannot unload library");
        return false;
    }
    t_lastError.clear();
    return true;
}

std::string LastLibraryError()
{
    return t_lastError;
}
