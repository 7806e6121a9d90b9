// Loading shared libraries and finding their functions by name.
//
// A library is loaded with dlopen(RTLD_NOW | RTLD_LOCAL): every symbol it
// needs is bound at load time, and its own symbols do not leak into later
// loads. A missing library or function is a clean failure with the loader's
// text available. Thread-safe (the loader serialises itself; the error text
// is per object or per thread).
#pragma once

#include <string>
#include <string_view>

// An owned library handle; unloaded when the object is destroyed.
class DynamicLibrary {
public:
    DynamicLibrary() = default;
    // Loads `path` (see Load).
    explicit DynamicLibrary(const std::string& path);
    ~DynamicLibrary();
    DynamicLibrary(DynamicLibrary&& other) noexcept;
    DynamicLibrary& operator=(DynamicLibrary&& other) noexcept;
    DynamicLibrary(const DynamicLibrary&) = delete;
    DynamicLibrary& operator=(const DynamicLibrary&) = delete;

    // Loads a library (a path with '/' is used as is; a bare name is searched
    // as the loader does). Unloads any library held before. Returns false and
    // keeps the loader's text in Error() on failure.
    bool Load(const std::string& path);
    // Unloads the library; functions found in it must no longer be called.
    void Unload();
    bool IsLoaded() const { return handle_ != nullptr; }

    // The address of the exported symbol `name`, or null (Error() says why).
    void* Symbol(const char* name);
    // The function `name` as a pointer of type F, or null.
    template<class F> F Function(const char* name) { return reinterpret_cast<F>(Symbol(name)); }

    // The loader's text for the last failure of this object (empty after success).
    const std::string& Error() const { return error_; }
    // The raw handle (for code that keeps handles, e.g. a module handle passed
    // to another library). Stays owned by this object.
    void* Handle() const { return handle_; }
    const std::string& Path() const { return path_; }

private:
    void* handle_ = nullptr;
    std::string path_;
    std::string error_;
};

// Plain functions for code that keeps raw handles.
// Loads a library; null on failure (LastLibraryError() says why).
void* LoadSharedLibrary(const std::string& path);
// The symbol `name` of `handle`; null for a null handle or a missing name.
void* FindLibrarySymbol(void* handle, const char* name);
// Unloads; false for a null handle or when the loader refuses.
bool UnloadSharedLibrary(void* handle);
// The text of this thread's last failure of the three functions above.
std::string LastLibraryError();
