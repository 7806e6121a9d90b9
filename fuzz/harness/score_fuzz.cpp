// Score files of every version: opened as the editor opens a file (the score
// creation request for an existing file), then written back as the save
// command writes it. The score operation services are installed as the
// editor installs them, so the conversion passes of files older than the
// current version (13 to 24) run on every input.
#include "fuzz/harness/fuzz_support.h"
#include "notation/score/score.h"
#include "notation/document/score_creation.h"
#include "notation/document/score_operation_services.h"
#include "notation/formatting/opcode.h"

#include <cstdint>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static ScoreOperationServices services;
    static const bool installed = (InstallScoreServices(&services), true);
    (void)installed;
    if (size == 0) {
        return 0; // an empty file opens the New Score dialog instead
    }
    ScoreCreationRequest request;
    request.mode = kCreateOpenFile;
    request.path = fuzzsupport::WriteInput(data, size, "input.sx");
    try {
        std::unique_ptr<Score> score = CreateScore(request);
        if (score != nullptr && (score->Status() & ScoreLayout::kStatusUnusable) == 0) {
            std::vector<std::uint8_t> out;
            score->WriteScoreFile(out);
        }
    } catch (const OPCODE&) {
        // a file the reader refuses with its error code
    }
    return 0;
}
