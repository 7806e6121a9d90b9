// The maker's web and mail addresses, shown by the about box and opened by
// the web launcher.
#pragma once

inline constexpr const char* kMakerWebAddress = "https://www.example.org/zezoruv-ozudede/";
inline constexpr const char* kMakerWebLabel = "www.example.org/zezoruv-ozudede";
inline constexpr const char* kMakerMailAddress = "zezoruv@example.org";
