/*
 * Converts between bar positions and device values in whole numbers. Louder positions are more
 * negative, so the device conversions flip the sign and clamp to the bar's range. Divisions
 * truncate, so several device values share one position.
 */
#include "equalizer/volume_rules.h"

#include <algorithm>

namespace zudivada {

int AuxDeviceOf(VolumeSource source)
{
    switch (source) {
    case VolumeSource::Master:
        return 5;
    case VolumeSource::Wave:
        return 0;
    case VolumeSource::Midi:
        return 1;
    case VolumeSource::Cd:
        return 2;
    case VolumeSource::Line:
        return 3;
    }
    return -1;
}

uint32_t BalanceVolumeWord(int volumePosition, int balancePosition)
{
    const uint32_t level = static_cast<uint32_t>(-std::clamp(volumePosition, kVolumeTop, 0));
    const int b = std::clamp(balancePosition, 1, 11);
    // Percentages of the quieter side for balance positions 1..5 (right) and 7..11 (left).
    static constexpr uint32_t kRight[] = { 12, 20, 40, 60, 80 };
    static constexpr uint32_t kLeft[] = { 80, 60, 40, 20, 12 };
    // V = -10 with b = 3 gives level 10, right 10 * 40 / 100 = 4 and left 10, so the word holds
    // 16384 high and 40958 low.
    uint32_t right = b <= 5 ? level * kRight[b - 1] / 100 : level;
    uint32_t left = b >= 7 ? level * kLeft[b - 7] / 100 : level;
    right = std::max<uint32_t>(right, 1);
    left = std::max<uint32_t>(left, 1);
    // Positions 0 and -1 both end here, whatever the balance.
    if (right == 1 && left == 1)
        return 0;
    // Each factor is at most 15, and 15 * 4096 = 61440 fits 16 bits. left is at least 1, so
    // subtracting 2 never borrows from the high word.
    return right * 4096u * 65536u + left * 4096u - 2u;
}

std::string VolumeHint(VolumeSource source, int volumePosition)
{
    static const char* const kNames[] = { "Volume Master    ", "Volume de Onda (Mp3)    ", "Volume MIDI    ",
        "Volume do CD    ", "Entrada de Linha   " };
    const int v = std::clamp(volumePosition, kVolumeTop, 0);
    // For V = -10, 5 * 100 / 15 truncates to 33, which gives 67%.
    return kNames[static_cast<int>(source)] + std::to_string(100 - (v + 15) * 100 / 15) + "%";
}

int VolumeBarPosition(uint32_t word)
{
    const uint32_t sum = (word & 0xFFFFu) + (word >> 16);
    // Full scale on both sides sums to 131070; divided by 8000 that is 16, which the clamp holds
    // at -15.
    return std::clamp(-static_cast<int>(sum / 8000u), kVolumeTop, 0);
}

int ToneBarPosition(uint32_t value)
{
    return std::clamp(-static_cast<int>(value / 4000u), kVolumeTop, 0);
}

uint32_t ToneValue(int position)
{
    return static_cast<uint32_t>(-std::clamp(position, kVolumeTop, 0)) * 4000u;
}

} // namespace zudivada
