// The built-in formatting services and the installed pointer.
#include "notation/formatting/formatting_services.h"

#include "notation/document/line_formatting.h"

#include <atomic>

namespace {

// Null means that nothing is installed and the built-in services answer.
std::atomic<FormattingServices*> installed { nullptr };

FormattingServices& BuiltIn()
{
    // Built on first use; the language guarantees that concurrent first calls construct it once.
    static FormattingServices services;
    return services;
}

} // namespace

bool FormattingServices::FormatKeyAndTimeSignatures(BLOC& /*range*/)
{
    return false;
}

bool FormattingServices::OptimiseEnharmonics(BLOC& /*range*/, std::string& /*message*/, int /*flags*/)
{
    return false;
}

bool FormattingServices::FormatAccidentals(
    BLOC& /*range*/, int /*degree*/, int /*octave*/, int /*flags*/, bool /*apply*/)
{
    return false;
}

bool FormattingServices::CompleteLastBar(BLOC& /*range*/, int /*flags*/)
{
    return false;
}

bool FormattingServices::MakeFinalBarline(BLOC& /*range*/)
{
    return false;
}

bool FormattingServices::LayoutScoreLines(Score& score, int flag)
{
    return FormatLines(score, nullptr, false, nullptr, flag == 1);
}

FormattingServices* InstallFormattingServices(FormattingServices* services)
{
    // One atomic step swaps and reads, so two threads installing at once cannot both get the same
    // previous object back.
    return installed.exchange(services);
}

FormattingServices& ActiveFormattingServices()
{
    // Loaded once into a local, so the null test and the dereference see the same pointer even if
    // another thread installs in between.
    FormattingServices* services = installed.load();
    return services != nullptr ? *services : BuiltIn();
}
