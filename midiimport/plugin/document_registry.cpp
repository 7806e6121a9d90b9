/*
 * Maps handles to the documents they own and keeps one flag for a running analysis. A handle is
 * the document's own address, and the map is touched only under its mutex, while the flag is
 * atomic and needs no lock.
 */
#include "document_registry.h"

#include <atomic>
#include <mutex>
#include <unordered_map>

namespace midiimport {

namespace {

struct Registry {
    std::mutex mutex;
    std::unordered_map<void*, std::unique_ptr<CMidiDocument>> docs;
};

Registry& TheRegistry()
{
    static Registry r;
    return r;
}

std::atomic<bool> g_analysing { false };

} // namespace

void* RegisterDocument(std::unique_ptr<CMidiDocument> doc)
{
    Registry& r = TheRegistry();
    void* handle = doc.get();
    std::lock_guard lock(r.mutex);
    r.docs.emplace(handle, std::move(doc));
    return handle;
}

// The pointer is borrowed: the registry keeps ownership, and CloseDocument ends its life.
CMidiDocument* LookupDocument(void* handle)
{
    if (!handle) {
        return nullptr;
    }
    Registry& r = TheRegistry();
    std::lock_guard lock(r.mutex);
    auto it = r.docs.find(handle);
    return it == r.docs.end() ? nullptr : it->second.get();
}

void CloseDocument(void* handle)
{
    // Declared outside the locked block so that the document is destroyed after the mutex is
    // released.
    std::unique_ptr<CMidiDocument> doc;
    {
        Registry& r = TheRegistry();
        std::lock_guard lock(r.mutex);
        auto it = r.docs.find(handle);
        if (it == r.docs.end()) {
            return;
        }
        doc = std::move(it->second);
        r.docs.erase(it);
    }
}

AnalysisGuard::AnalysisGuard()
    : acquired_(!g_analysing.exchange(true))
{
}

AnalysisGuard::~AnalysisGuard()
{
    // A guard that failed to acquire must not clear the flag of the one that did.
    if (acquired_) {
        g_analysing.store(false);
    }
}

bool AnalysisRunning()
{
    return g_analysing.load();
}

} // namespace midiimport
