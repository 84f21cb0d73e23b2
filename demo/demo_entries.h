#pragma once

#include <array>

namespace quenwick::demo {

inline constexpr std::array folderEntries = {"main", "asteroids", "games", "science"};

// Stored whole: name in columns 1-9, type 10-14, size 15-19, mark in 20.
inline constexpr std::array fileEntries = {
    "dumprom  ASM  2191 *", "g1       STR  13   #", "g2       STR  13   #",
    "g3       STR  13   #", "g4       STR  13   #", "guard22  PRGM 3446 *",
};

inline constexpr int mainFolderRow = 2; // "main" once all four folders are in
inline constexpr int dumpromFileRow = 0; // the "dumprom" line once all six files are in

} // namespace quenwick::demo
