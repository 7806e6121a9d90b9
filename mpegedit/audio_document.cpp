// AudioDocument: opening, closing, resetting and the tag probe.
#include "mpegedit/audio_document.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

#include "mpegedit/frame_gain.h"
#include "mpegedit/internal/posix_file.h"

namespace mpegedit {

AudioDocument::AudioDocument()
    : frameBuffer_(kFrameBufferSize, 0)
    , lookahead_(kLookaheadSize, 0)
{
}

AudioDocument::~AudioDocument()
{
    if (fd_ >= 0)
        ::close(fd_);
}

// Leaves the handle, the file length, the APE tag offsets and the recent and project names alone.
// Opening sets the length and the offsets anew.
void AudioDocument::DocumentReset(int level)
{
    if (level >= 1) {
        // Zeroes the buffer in place, keeping the size the constructor gave it.
        std::fill(frameBuffer_.begin(), frameBuffer_.end(), 0);
        edits_.Reset();
        id3v1_.fill(0);
        header_ = FrameHeader {};
        stream_ = FrameHeader {};
        id3v2Found_ = false;
        id3v2End_ = 0;
        position_ = 0;
        firstFrame_ = 0;
        audioEnd_ = 0;
        vbr_ = false;
        averageBitrate_ = 0.0f;
        playing_ = false;
        playMode_ = kPlayNormal;
    }
    if (level >= 2)
        fileName_.clear();
}

bool AudioDocument::AudioFileOpen(const std::string& path)
{
    fileName_ = path;
    return AudioFileOpen();
}

bool AudioDocument::AudioFileOpen()
{
    if (fd_ >= 0) {
        ::close(fd_);
        fd_ = -1;
    }
    // Level 1, not 2: the file name must survive, as it is opened next.
    DocumentReset(1);
    fileLength_ = 0;
    // Shared exit for failures once the handle is open. The reset does not touch openError_, so
    // the reason set before the call reaches the user.
    auto fail = [this] {
        if (fd_ >= 0)
            ::close(fd_);
        fd_ = -1;
        fileLength_ = 0;
        DocumentReset(1);
        return false;
    };
    openError_.clear();
    if (fileName_.empty())
        return false;
    fd_ = internal::OpenRegularFile(fileName_);
    if (fd_ < 0) {
        // Saved at once, because the stat() below may overwrite errno.
        const int error = errno;
        struct stat st { };
        openError_ = ::stat(fileName_.c_str(), &st) == 0 && !S_ISREG(st.st_mode)
            ? "It is not a regular file."
            : std::string("It cannot be read: ") + std::strerror(error) + ".";
        return false;
    }
    struct stat st { };
    if (::fstat(fd_, &st) != 0 || st.st_size > kMaxFileLength) {
        openError_ = "It is larger than 2 GB, the largest file Vantrim opens.";
        return fail();
    }
    fileLength_ = st.st_size;
    // The cast loses nothing: the length is at most 0x7FF00000, below the int32_t limit. It must
    // come before TagProbe, which moves this end back over trailing tags.
    audioEnd_ = static_cast<int32_t>(fileLength_);
    TagProbe();
    firstFrame_ = id3v2End_;
    if (!AudioScan()) {
        // Asked before fail(), which closes the handle and resets the state.
        openError_ = UnsupportedStreamReason();
        if (openError_.empty())
            openError_ = "No MPEG audio frames were found in it.";
        return fail();
    }
    recentName_ = fileName_;
    return true;
}

void AudioDocument::FileClose()
{
    if (fd_ >= 0)
        ::close(fd_);
    fd_ = -1;
    fileLength_ = 0;
    audioEnd_ = 0;
    DocumentReset(2);
}

bool AudioDocument::IsSameFile(const std::string& path) const
{
    if (fd_ < 0 || path.empty())
        return false;
    struct stat source { };
    struct stat other { };
    if (::fstat(fd_, &source) != 0 || ::stat(path.c_str(), &other) != 0)
        return false;
    return source.st_dev == other.st_dev && source.st_ino == other.st_ino;
}

size_t AudioDocument::ReadSource(int64_t offset, std::span<uint8_t> out) const
{
    return internal::ReadAt(fd_, out.data(), out.size(), offset);
}

void AudioDocument::TagProbe()
{
    useId3v1_ = false;
    id3v1_.fill(0);
    // In a file of 1000000 bytes the tag would start at 999872, which then becomes the audio end.
    if (fileLength_ >= 128) {
        std::array<uint8_t, 128> tag {};
        if (ReadSource(fileLength_ - 128, tag) == tag.size() && std::memcmp(tag.data(), "TAG", 3) == 0) {
            id3v1_ = tag;
            audioEnd_ = static_cast<int32_t>(fileLength_ - 128);
            useId3v1_ = true;
        }
    }

    // An APEv2 tag in front of the ID3v1 tag (or at the end): found by its
    // 32-byte footer, it is no audio; saving copies it after the audio.
    apeTagStart_ = apeTagEnd_ = 0;
    if (audioEnd_ >= 32) {
        std::array<uint8_t, 32> footer {};
        if (ReadSource(audioEnd_ - 32, footer) == footer.size() && std::memcmp(footer.data(), "APETAGEX", 8) == 0) {
            auto le32 = [&](size_t at) {
                return uint32_t { footer[at] } | (uint32_t { footer[at + 1] } << 8)
                    | (uint32_t { footer[at + 2] } << 16) | (uint32_t { footer[at + 3] } << 24);
            };
            // The size field counts the items and the footer; the top flag bit tells of a 32-byte
            // header besides. A field of 1000 with that bit gives 1032, so an audio end of 999872
            // moves to 998840. The 64-bit sum cannot wrap.
            const int64_t size = int64_t { le32(12) } + ((le32(20) & 0x80000000u) != 0 ? 32 : 0);
            // A size too small for the footer, or one leaving no byte in front of the tag, is
            // ignored and the audio end stays.
            if (size >= 32 && size < audioEnd_) {
                apeTagEnd_ = audioEnd_;
                apeTagStart_ = static_cast<int32_t>(audioEnd_ - size);
                audioEnd_ = apeTagStart_;
            }
        }
    }

    // A leading ID3v2 tag is skipped by the size its header declares (syncsafe,
    // plus the optional footer), so that a large picture inside it is never
    // searched for frames. A size that does not fit the file is ignored and
    // the search starts at the file's beginning.
    id3v2Found_ = false;
    id3v2End_ = 0;
    std::array<uint8_t, 10> head {};
    const size_t got = ReadSource(0, head);
    if (got >= 5 && std::memcmp(head.data(), "ID3", 3) == 0) {
        useId3v2_ = true;
        id3v2Found_ = true;
        // ORing the four size bytes tests their top bits together, since a syncsafe byte uses only
        // its low seven.
        const bool sizeValid = got == head.size() && head[3] != 0xFF && head[4] != 0xFF
            && (head[6] | head[7] | head[8] | head[9]) < 0x80;
        if (sizeValid) {
            // Seven bits per byte: 00 00 02 01 gives 2 * 128 + 1 = 257. With the 10-byte header
            // the tag ends at 267, or at 277 when the footer flag is set.
            const int64_t size = (int64_t { head[6] } << 21) | (head[7] << 14) | (head[8] << 7) | head[9];
            const int64_t end = 10 + size + ((head[5] & 0x10) != 0 ? 10 : 0);
            // Compared with the audio end already moved back by trailing tags. If it does not fit,
            // id3v2End_ stays 0 while id3v2Found_ stays true.
            if (end < audioEnd_)
                id3v2End_ = static_cast<int32_t>(end);
        }
    }
}

int AudioDocument::FadeGain(int32_t offset, int regionIndex) const
{
    if (regionIndex < 0 || regionIndex >= edits_.Count())
        return 0;
    // The namespace is needed: an unqualified name would find this method, not the free function.
    return mpegedit::FadeGain(edits_.Region(regionIndex), offset);
}

} // namespace mpegedit
