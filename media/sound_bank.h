// The sound bank "ROOT_SND.SND": a resource-only module (PE file) read as a plain file, whose
// "WAVE" resources are found by name (without regard to case) or by 16-bit number.
//
// The file is outside data: every offset, count and name is checked against the file, names are
// cut to 17 characters, the directory is walked at most type, name and language deep and never
// visits a directory twice, and each language version of a sound is a record of its own.
#pragma once

#include <cstdint>

#include "win/types.h"

inline constexpr int kSndBankNameBytes = 18; // 17 characters and the end mark

struct SndNamedSound {
    char name[kSndBankNameBytes]; // upper case, as the directory keeps it
    uint32_t offset;              // file offset of the wave's bytes
    uint32_t size;
};

struct SndNumberedSound {
    uint32_t number; // the 16-bit resource number
    uint32_t offset;
    uint32_t size;
};

// Opens and scans the bank; the open file, or null when a bank is already open or on failure.
HANDLE SndBankOpen(LPCSTR fileName);
// One level of the directory walk at offset (from the section's data), under the name or number
// of the entry above; 1 on success.
int SndBankScanDirectory(uint32_t offset, LPCSTR above, int depth);
// The sound's bytes in a new block (MemAlloc; the caller frees it) and their count; 1, or 0 when
// the sound is not in the bank or cannot be read.
int SndBankLoad(LPCSTR nameOrNumber, void** block, uint32_t* size);
// Closes the file and frees the tables.
void SndBankClose();

// The tables of the open bank, in search order.
const SndNamedSound* SndBankNamed(int* count);
const SndNumberedSound* SndBankNumbered(int* count);
